/*
 * Checks the car in memory against the consistency rules and describes each break in a
 * RuleWarning. BrokenRules hands one vector through the four checks, which append to it and do not
 * stop one another, so a car can collect several warnings at once. BrokenRulesOf filters that same
 * result by screen.
 */
#include "model/car_rules.h"

#include <array>
#include <string_view>

#include "model/gear_model.h"
#include "model/gfx_gauges.h"
#include "model/misc_figures.h"

namespace wb {
namespace {

std::string Named(std::string_view name, uint32_t value) {
  return std::string(name) + " " + std::to_string(value);
}

void GearRules(std::vector<RuleWarning>& warnings) {
  const uint8_t count = GearCount();
  if (count < kFewestGears || count > kMostGears) {
    warnings.push_back({CarRule::kGearCount, 0, FieldScreen::kGears,
                        Named("gearCount", count) + " is outside " + std::to_string(kFewestGears) +
                            " to " + std::to_string(kMostGears) +
                            ", the gear counts the editor allows"});
  }
  // The gear number becomes the instance, so two gears without a ratio count as two separate
  // breaks in SameBreak.
  for (std::size_t gear = 1; gear <= GearsInUse(); ++gear) {
    if (GearRatioOf(gear) != 0) continue;
    warnings.push_back({CarRule::kGearRatio, gear, FieldScreen::kGears,
                        "gearRatio[" + std::to_string(gear) + "] is 0, but gear " +
                            std::to_string(gear) + " is in use"});
  }
}

void RpmRules(std::vector<RuleWarning>& warnings) {
  // The names must stand in the order in which RpmBounds() returns its values, as both are read
  // with the same index.
  constexpr std::array<std::string_view, kRpmBoundCount> kNames = {"idleRpm", "shiftDownRpm",
                                                                   "shiftUpRpm", "maxRpm"};
  const std::array<uint16_t, kRpmBoundCount> bounds = RpmBounds();
  for (std::size_t i = 0; i + 1 < kRpmBoundCount; ++i) {
    const bool last = i + 2 == kRpmBoundCount;  // shift up may equal the maximum
    // Each neighbouring pair is judged by itself: 9000, 234, 6000, 6000 breaks only pair 0, since
    // 234 is below 6000 and the last pair may be equal.
    const bool holds = last ? bounds[i] <= bounds[i + 1] : bounds[i] < bounds[i + 1];
    if (holds) continue;
    warnings.push_back({CarRule::kRpmOrder, i, FieldScreen::kEngine,
                        Named(kNames[i], bounds[i]) + (last ? " is above " : " is not below ") +
                            Named(kNames[i + 1], bounds[i + 1])});
  }
}

void WheelRule(std::vector<RuleWarning>& warnings) {
  if (WheelCoordsValid()) return;
  warnings.push_back({CarRule::kWheelBalance, 0, FieldScreen::kMisc,
                      "the wheel coordinates do not balance: the four X and the four Z must "
                      "each add up to 0, and every Y must be 0"});
}

void PositionRules(std::vector<RuleWarning>& warnings) {
  // The position in this array is the warning's instance, so the speedometer has to stay first.
  const struct {
    const NeedleGauge& gauge;
    std::string_view name;
  } gauges[] = {{kSpeedoGauge, "speedoPosCount"}, {kRevMeterGauge, "revMeterPosCount"}};
  for (std::size_t i = 0; i < std::size(gauges); ++i) {
    const NeedleGauge& gauge = gauges[i].gauge;
    // The gauge's count member is the offset of the word in the car's record, not the number
    // itself.
    const uint16_t count = ReadSimWord(gauge.count);
    // A full table is still allowed: with a capacity of 104, a count of 104 passes and 105 warns.
    if (count <= gauge.capacity) continue;
    warnings.push_back({CarRule::kPositionCount, i, FieldScreen::kGfx,
                        Named(gauges[i].name, count) + " is above the " +
                            std::to_string(gauge.capacity) + " positions its table holds"});
  }
}

}  // namespace

// The calls follow the order of CarRule, which is the order the warnings are promised in.
std::vector<RuleWarning> BrokenRules() {
  std::vector<RuleWarning> warnings;
  GearRules(warnings);
  RpmRules(warnings);
  WheelRule(warnings);
  PositionRules(warnings);
  return warnings;
}

std::vector<RuleWarning> BrokenRulesOf(FieldScreen screen) {
  std::vector<RuleWarning> warnings = BrokenRules();
  // The screen set where a warning is made decides alone where it shows; the order of those kept
  // does not change.
  std::erase_if(warnings, [&](const RuleWarning& warning) { return warning.screen != screen; });
  return warnings;
}

}  // namespace wb
