// The race model's figures as the commands print them: the texts of `race` and `show`, the
// notes on a car the model cannot run as the game would, and the JSON and CSV of `show`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/car_json.h"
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

// {"zeroTo60Seconds", "zeroTo100Seconds", "quarterMileSeconds", "quarterMileMph",
//  "topSpeedMph", "topSpeedSeconds", "shifts": [{"seconds", "gear", "rpm"}],
//  "gearCountOutOfRange", "carMassZeroAtSeconds", "dragOutweighsEngineAtSeconds"}; a mark
//  never reached is null.
Json RaceFiguresJson(const RaceFigures& figures);

// The CSV columns of the figures, the unit in each name, and a car's cells (empty for a mark
// never reached).
const std::vector<std::string>& RaceCsvColumns();
std::vector<std::string> RaceCsvCells(const RaceFigures& figures);

}  // namespace wb::cli
