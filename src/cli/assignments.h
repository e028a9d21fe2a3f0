// The edits `set` makes: NAME=VALUE, and for numbers NAME+=N, NAME-=N and NAME*=F (F a decimal
// such as 1.1, the product rounded to the nearest whole number, halves to even), on one value
// or a run of elements ("powerCurve[10..20]+=5"). An assignment is checked as far as it can be
// before any car is read; what it gives on a car's own values is checked when it is applied,
// and a result that does not fit the value is refused, never wrapped or cut.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/car_values.h"
#include "cli/loaded_car.h"

namespace wb::cli {

enum class Operation : uint8_t { kSet, kAdd, kSubtract, kMultiply };

struct Assignment {
  std::string name;  // as given: "powerCurve[10..20]"
  Operation operation = Operation::kSet;
  std::vector<SimValue> sims;
  std::vector<TextValue> texts;
  int64_t number = 0;     // the value, or what is added or subtracted
  int64_t numerator = 1;  // *=: the factor is numerator / 10^scale
  int scale = 0;
  std::string factorText;  // *=: the factor as given, for messages
  std::string text;        // a text's bytes in the game's character set
};

// Whether an argument is an assignment rather than a file: it holds "=", and what comes
// before it holds no folder separator.
bool LooksLikeAssignment(std::string_view argument);

struct ParsedAssignment {
  std::optional<Assignment> assignment;
  std::string refusal;  // "carMass: 70000 is too large (a word, 0 to 65535)"
};
ParsedAssignment ParseAssignment(std::string_view argument);

// Applies the assignments in order to the car; nothing, or the first refusal a result of the
// car's own values gives (the car is then half changed and must be thrown away).
std::optional<std::string> ApplyAssignments(const std::vector<Assignment>& assignments,
                                            CarSnapshot& car);

}  // namespace wb::cli
