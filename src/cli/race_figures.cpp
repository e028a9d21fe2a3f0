/*
 * Words the race model's figures for people, with RaceTimeText putting "-" for a missing frame and
 * RaceNotes giving a sentence for each oddity the model flagged.
 */
#include "cli/race_figures.h"

#include "cardata/sim_fields.h"

namespace wb::cli {

std::string RaceTimeText(const std::optional<uint16_t>& frame) {
  return frame ? RaceSecondsText(*frame) + " s" : "-";
}

std::string RaceMphText(uint16_t speed) {
  return RaceSpeedText(speed) + " mph";
}

std::string RaceShiftText(const RaceShift& shift) {
  return "to " + std::to_string(shift.gear) + " at " + RaceSecondsText(shift.frame) + " s, " +
         std::to_string(shift.rpm) + " rpm";
}

std::vector<std::string> RaceNotes(SimBytes sim, const RaceFigures& figures) {
  std::vector<std::string> notes;
  if (figures.gearCountOutOfRange) {
    // The stored byte is quoted as it stands, beside the count the race used: 0 gives "1 gear", 9
    // gives "6 gears".
    const int stored = sim[sim::kGearCount];
    notes.push_back("gearCount " + std::to_string(stored) +
                    " is outside 1 to 6: the race ran with " + (stored < 1 ? "1 gear" : "6 gears"));
  }
  if (figures.zeroMassFrame) {
    notes.push_back("carMass is 0: the game divides by it at " +
                    RaceSecondsText(*figures.zeroMassFrame) + " s, where the race ends");
  }
  // Empty for a car with neither oddity, so callers can loop over it unasked.
  return notes;
}

}  // namespace wb::cli
