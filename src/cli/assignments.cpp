/*
 * Turns an argument such as "powerCurve[10..20]+=5" into a checked Assignment and later carries it
 * out on a car. Parsing splits the argument at its first "=", looks the name up with FindValues
 * and checks the value as a number, a factor or a text, none of which needs a car. Applying reads
 * the old value, computes the new one and puts it through the range and gear count checks before
 * writing it. Both phases share those checks, because a relative edit has no result to judge until
 * the car's own value is known.
 */
#include "cli/assignments.h"

#include <algorithm>

#include "model/car_rules.h"

namespace wb::cli {
namespace {

// A factor's digits: at most 9 after the point and 12 in all, so that a value (at most 65535
// in size) times the factor's digits stays far inside 64 bits.
constexpr int kLargestScale = 9;
// The largest product is then 65535 * 999999999999, about 6.6e16, against a signed 64-bit limit of
// about 9.2e18.
constexpr std::size_t kLargestDigits = 12;

// Both views point into the argument, so a Split must not outlive it; ParseAssignment copies the
// name into the Assignment.
struct Split {
  std::string_view name;
  Operation operation = Operation::kSet;
  std::string_view value;
};

// The operator is the character just before the first "=": "carMass+=5" first splits into
// "carMass+" and "5", then loses the "+". Any later "=" stays in the value, so a text may contain
// one.
std::optional<Split> SplitAssignment(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  // Refusing an "=" at position 0 also keeps the name non-empty, which back() below needs.
  if (equals == std::string_view::npos || equals == 0) return std::nullopt;
  Split split{argument.substr(0, equals), Operation::kSet, argument.substr(equals + 1)};
  switch (split.name.back()) {
    case '+':
      split.operation = Operation::kAdd;
      break;
    case '-':
      split.operation = Operation::kSubtract;
      break;
    case '*':
      split.operation = Operation::kMultiply;
      break;
    default:
      return split;
  }
  split.name.remove_suffix(1);
  // "+=5" gets this far with the name "+", and nothing is left once the operator is removed.
  if (split.name.empty()) return std::nullopt;
  return split;
}

std::string_view OperatorText(Operation operation) {
  switch (operation) {
    case Operation::kSet:
      return "=";
    case Operation::kAdd:
      return "+=";
    case Operation::kSubtract:
      return "-=";
    case Operation::kMultiply:
      // Multiply leaves the switch for the final return, so every path returns a string without a
      // default case.
      break;
  }
  return "*=";
}

// "1.1" as 11 / 10^1; nothing for anything but a plain decimal.
bool ParseFactor(std::string_view text, Assignment& assignment) {
  // A leading minus is accepted but a plus is not: "-0.5" becomes numerator -5 with scale 1, while
  // "+2" fails the digit check.
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative ? text.substr(1) : text;
  const std::size_t point = digits.find('.');
  const std::string_view whole = digits.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  const auto allDigits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // ".5" passes with an empty whole part, while "", "-" and "." are refused here and "5." two
  // checks below. In "1.2.3" the fraction is "2.3", which fails the digit check.
  if (whole.empty() && fraction.empty()) return false;
  if (!allDigits(whole) || !allDigits(fraction)) return false;
  if (point != std::string_view::npos && fraction.empty()) return false;
  if (fraction.size() > kLargestScale || whole.size() + fraction.size() > kLargestDigits) {
    return false;
  }
  int64_t numerator = 0;
  for (const char c : whole) numerator = numerator * 10 + (c - '0');
  for (const char c : fraction) numerator = numerator * 10 + (c - '0');
  // The assignment is written to only after the last check, so a refused factor leaves it
  // untouched.
  assignment.numerator = negative ? -numerator : numerator;
  assignment.scale = static_cast<int>(fraction.size());
  assignment.factorText = std::string(text);
  return true;
}

// The gear counts an assignment may give: what the editor's + and - keys allow. `shown` is
// the number as given, or how it came about ("6 + 1 = 7").
std::optional<std::string> GearCountRefusal(const SimValue& value, int64_t number,
                                            std::string_view shown) {
  // The field is recognised by its offset in the record, and values of other fields pass without a
  // check.
  if (value.field->offset != sim::kGearCount) return std::nullopt;
  if (number >= kFewestGears && number <= kMostGears) return std::nullopt;
  return value.Name() + ": " + std::string(shown) + " is outside " + std::to_string(kFewestGears) +
         " to " + std::to_string(kMostGears) + ", the gear counts the editor allows";
}

// Checks what can be judged without a car. A relative edit needs just a readable number here,
// since its result depends on the old value; a plain "=" is also held to the type's range and the
// gear counts. Needs at least one entry in `sims`.
std::optional<std::string> CheckNumbers(const Split& split, Assignment& assignment) {
  const std::string_view value = split.value;
  const SimValue& first = assignment.sims.front();
  // A single value is reported under its own name, a run under the name as it was typed.
  const std::string name = assignment.sims.size() == 1 ? first.Name() : assignment.name;
  if (split.operation == Operation::kMultiply) {
    if (!ParseFactor(value, assignment)) {
      return name + ": \"" + std::string(value) +
             "\" is not a factor (a decimal such as 1.1 or 0.5, of at most 12 digits)";
    }
    return std::nullopt;
  }
  const std::optional<int64_t> number = ParseWholeNumber(value);
  if (!number) {
    return name + ": \"" + std::string(value) + "\" is not a whole number (" +
           RangeText(first.Type()) + ")";
  }
  assignment.number = *number;
  if (split.operation != Operation::kSet) return std::nullopt;
  if (auto refusal = NumberRefusal(name, first.Type(), *number, value)) return refusal;
  return GearCountRefusal(first, *number, value);
}

// Texts take "=" alone. CheckText gives either the bytes to store or the refusal to pass on.
std::optional<std::string> CheckTextValue(const Split& split, Assignment& assignment) {
  const TextValue& first = assignment.texts.front();
  if (split.operation != Operation::kSet) {
    return assignment.name + ": a text takes =, not " + std::string(OperatorText(split.operation));
  }
  CheckedText checked = CheckText(first, split.value);
  if (!checked.bytes) return checked.refusal;
  assignment.text = std::move(*checked.bytes);
  return std::nullopt;
}

// Rounds numerator / denominator (denominator > 0) to the nearest, halves to even.
int64_t RoundedQuotient(int64_t numerator, int64_t denominator) {
  int64_t quotient = numerator / denominator;
  int64_t remainder = numerator % denominator;
  // C++ division truncates toward zero, so a negative remainder is moved to the floor form first:
  // -25 / 10 gives -2 and -5, which become -3 and 5. The tie test below then works the same for
  // both signs.
  if (remainder < 0) {
    quotient -= 1;
    remainder += denominator;
  }
  const int64_t twice = 2 * remainder;
  // Twice the remainder is compared with the denominator to avoid fractions. 495 / 10 is 49 and a
  // half and goes to the even 50; 385 / 10 stays at 38; -25 / 10 goes from the floor -3 up to -2.
  if (twice > denominator || (twice == denominator && quotient % 2 != 0)) quotient += 1;
  return quotient;
}

// What a relative assignment gives for one value, and how to say it in a refusal.
struct Result {
  int64_t number = 0;
  std::string shown;  // "65535 + 1 = 65536"
};

// Returns the unchecked result, which may lie outside the value's type; ApplyToNumbers must test
// it before writing.
Result Compute(const Assignment& assignment, int64_t old) {
  Result result;
  switch (assignment.operation) {
    case Operation::kSet:
      // Returns early so that the message shows the bare number, without the " = " part added
      // below.
      return {assignment.number, std::to_string(assignment.number)};
    case Operation::kAdd:
      result.number = old + assignment.number;
      result.shown = std::to_string(old) + " + " + std::to_string(assignment.number);
      break;
    case Operation::kSubtract:
      result.number = old - assignment.number;
      result.shown = std::to_string(old) + " - " + std::to_string(assignment.number);
      break;
    case Operation::kMultiply: {
      int64_t denominator = 1;
      for (int i = 0; i < assignment.scale; ++i) denominator *= 10;
      // Multiplying before the one division keeps the decimal factor exact: 45 * 1.1 is 45 * 11 =
      // 495, divided by 10 and rounded to 50.
      result.number = RoundedQuotient(old * assignment.numerator, denominator);
      result.shown = std::to_string(old) + " * " + assignment.factorText;
      break;
    }
  }
  result.shown += " = " + std::to_string(result.number);
  return result;
}

// Works through the run one value at a time, so a refusal at a later element leaves the earlier
// ones already changed in `car`.
std::optional<std::string> ApplyToNumbers(const Assignment& assignment, CarSnapshot& car) {
  for (const SimValue& value : assignment.sims) {
    const Result result = Compute(assignment, ReadValue(car.Sim(), value));
    if (auto refusal = NumberRefusal(value.Name(), value.Type(), result.number, result.shown)) {
      return refusal;
    }
    if (auto refusal = GearCountRefusal(value, result.number, result.shown)) return refusal;
    // The cast to 32 bits comes after NumberRefusal has accepted the number for the value's type.
    WriteValue(car.Sim(), value, static_cast<int32_t>(result.number));
  }
  return std::nullopt;
}

}  // namespace

bool LooksLikeAssignment(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos) return false;
  // Just the part before "=" is searched, so "folder/a=b" is taken as a file while a value may
  // hold slashes.
  return argument.substr(0, equals).find_first_of("/\\") == std::string_view::npos;
}

ParsedAssignment ParseAssignment(std::string_view argument) {
  const std::optional<Split> split = SplitAssignment(argument);
  if (!split) {
    return {std::nullopt, std::string(argument) +
                              ": an assignment is NAME=VALUE, as in carMass=40 (or " +
                              "NAME+=N, NAME-=N, NAME*=F)"};
  }
  // An unknown name is refused before the value is looked at, so a wrong name is what gets
  // reported when both are bad.
  NamedValues found = FindValues(split->name);
  if (!found.refusal.empty()) return {std::nullopt, found.refusal};
  Assignment assignment;
  assignment.name = std::string(split->name);
  assignment.operation = split->operation;
  assignment.sims = std::move(found.sims);
  assignment.texts = std::move(found.texts);
  // The kind of value found picks the check. A refusal drops the partly filled assignment.
  const std::optional<std::string> refusal = assignment.texts.empty()
                                                 ? CheckNumbers(*split, assignment)
                                                 : CheckTextValue(*split, assignment);
  if (refusal) return {std::nullopt, *refusal};
  return {std::move(assignment), {}};
}

std::optional<std::string> ApplyAssignments(const std::vector<Assignment>& assignments,
                                            CarSnapshot& car) {
  // Later assignments see the results of earlier ones: on a mass of 40, carMass+=5 followed by
  // carMass*=2 gives 90.
  for (const Assignment& assignment : assignments) {
    if (auto refusal = ApplyToNumbers(assignment, car)) return refusal;
    for (const TextValue& text : assignment.texts) TextOf(car.texts, text) = assignment.text;
  }
  return std::nullopt;
}

}  // namespace wb::cli
