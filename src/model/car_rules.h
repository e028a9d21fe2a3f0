// The car's consistency rules: what the editor's own keys keep true of a car, and what a car
// from elsewhere (another tool, the command line, a hand-edited file) may break. A broken rule
// is a warning, never a refusal to load or save: the game reads such a car, only not as meant.
// `check`, `set --strict` and the editor's screens all take the rules from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cardata/sim_fields.h"
#include "model/gear_model.h"

namespace wb {

// The gear counts the Gears screen's + and - keys allow.
inline constexpr uint8_t kFewestGears = 1;
inline constexpr uint8_t kMostGears = kMaxGearCount;

enum class CarRule : uint8_t {
  kGearCount,      // 1 to 6 gears
  kGearRatio,      // no gear in use without a ratio
  kRpmOrder,       // idle < shift down < shift up <= maximum
  kWheelBalance,   // the Misc screen's wheel check
  kPositionCount,  // the needle gauges' counts within their tables (104 and 128)
};

struct RuleWarning {
  CarRule rule = CarRule::kGearCount;
  // Which instance of the rule: the gear, the pair of RPM bounds (0 idle and shift down, 1
  // shift down and up, 2 shift up and maximum) or the gauge (0 speedometer, 1 rev meter).
  std::size_t instance = 0;
  FieldScreen screen = FieldScreen::kGears;  // where the editor shows it
  std::string text;                          // "idleRpm 9000 is not below shiftDownRpm 234"

  // The same rule broken in the same place, whatever the values.
  bool SameBreak(const RuleWarning& other) const {
    return rule == other.rule && instance == other.instance;
  }
};

// Every rule the car in memory breaks, in the order above.
std::vector<RuleWarning> BrokenRules();

// The warnings of one screen's rules.
std::vector<RuleWarning> BrokenRulesOf(FieldScreen screen);

}  // namespace wb
