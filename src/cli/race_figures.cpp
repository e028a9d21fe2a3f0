#include "cli/race_figures.h"

#include "cardata/sim_fields.h"

namespace wb::cli {
namespace {

Json SecondsJson(const std::optional<uint16_t>& frame) {
  if (!frame) return nullptr;
  return static_cast<double>(*frame) / kRaceFramesPerSecond;
}

double MphNumber(uint16_t speed) {
  return static_cast<double>(RaceSpeedHundredths(speed)) / 100;
}

std::string SecondsCell(const std::optional<uint16_t>& frame) {
  return frame ? RaceSecondsText(*frame) : std::string();
}

}  // namespace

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
    const int stored = sim[sim::kGearCount];
    notes.push_back("gearCount " + std::to_string(stored) +
                    " is outside 1 to 6: the race ran with " + (stored < 1 ? "1 gear" : "6 gears"));
  }
  if (figures.zeroMassFrame) {
    notes.push_back("carMass is 0: the game divides by it at " +
                    RaceSecondsText(*figures.zeroMassFrame) + " s, where the race ends");
  }
  return notes;
}

Json RaceFiguresJson(const RaceFigures& figures) {
  Json shifts = Json::array();
  for (const RaceShift& shift : figures.shifts) {
    shifts.push_back(
        {{"seconds", SecondsJson(shift.frame)}, {"gear", shift.gear}, {"rpm", shift.rpm}});
  }
  return {{"zeroTo60Seconds", SecondsJson(figures.frameTo60Mph)},
          {"zeroTo100Seconds", SecondsJson(figures.frameTo100Mph)},
          {"quarterMileSeconds", SecondsJson(figures.quarterMileFrame)},
          {"quarterMileMph",
           figures.quarterMileFrame ? Json(MphNumber(figures.quarterMileSpeed)) : Json(nullptr)},
          {"topSpeedMph", MphNumber(figures.topSpeed)},
          {"topSpeedSeconds",
           figures.topSpeed > 0 ? SecondsJson(figures.topSpeedFrame) : Json(nullptr)},
          {"shifts", std::move(shifts)},
          {"gearCountOutOfRange", figures.gearCountOutOfRange},
          {"carMassZeroAtSeconds", SecondsJson(figures.zeroMassFrame)},
          {"dragOutweighsEngineAtSeconds", SecondsJson(figures.negativeForceFrame)}};
}

const std::vector<std::string>& RaceCsvColumns() {
  static const std::vector<std::string> columns = {
      "zeroTo60Seconds", "zeroTo100Seconds", "quarterMileSeconds", "quarterMileMph", "topSpeedMph"};
  return columns;
}

std::vector<std::string> RaceCsvCells(const RaceFigures& figures) {
  return {SecondsCell(figures.frameTo60Mph), SecondsCell(figures.frameTo100Mph),
          SecondsCell(figures.quarterMileFrame),
          figures.quarterMileFrame ? RaceSpeedText(figures.quarterMileSpeed) : std::string(),
          RaceSpeedText(figures.topSpeed)};
}

}  // namespace wb::cli
