// The race model's figures as the commands print them: the texts of `race` and `show`, and the
// notes on a car the model cannot run as the game would. The JSON and the CSV take them from
// the figures (car_figures.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/car_values.h"
#include "model/race_model.h"

namespace wb::cli {

// "5.40 s", or "-" for a mark the car never reached within 120 s.
std::string RaceTimeText(const std::optional<uint16_t>& frame);
// "102.50 mph".
std::string RaceMphText(uint16_t speed);
// "to 3 at 7.25 s, 7100 rpm".
std::string RaceShiftText(const RaceShift& shift);

// A gear count the gearbox could not use, a mass of 0 the game divides by: one sentence each.
std::vector<std::string> RaceNotes(SimBytes sim, const RaceFigures& figures);

}  // namespace wb::cli
