// The values of a car the commands name: every element of the physics record's field table
// ("carMass", "gearRatio[3]", "steeringDots[2].x") and the texts ("description[0]" ..
// "description[8]", "shortName", "longName"), with the checks a new value must pass. Names,
// offsets, widths and signedness all come from the editor's field table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"

namespace wb::cli {

using SimBytes = std::span<const uint8_t, kSimDataSize>;
using MutableSimBytes = std::span<uint8_t, kSimDataSize>;

// Which part of an element: the whole value, or the X or the Y byte of a pair.
enum class Part : uint8_t { kWhole, kX, kY };

// One number of the physics record.
struct SimValue {
  const SimFieldInfo* field = nullptr;
  std::size_t index = 0;  // 0 for a single field
  Part part = Part::kWhole;

  std::size_t Offset() const;
  // The width and signedness of the number itself: a byte for each part of a pair.
  FieldType Type() const;
  std::string Name() const;
};

// Every number of the record, field by field in the table's order, arrays element by element,
// pairs X then Y.
const std::vector<SimValue>& AllSimValues();

// How many numbers the record holds: every element of every field, pairs counted twice.
inline constexpr std::size_t kSimValueCount = [] {
  std::size_t count = 0;
  for (const SimFieldInfo& field : kSimFields) {
    count += field.count * (field.type == FieldType::kBytePair ? 2 : 1);
  }
  return count;
}();
using AllValues = std::array<int32_t, kSimValueCount>;
// Every number of the record at once, in the order of AllSimValues: what a writer of all of
// them (JSON, CSV) reads, field by field, without looking each element up again.
AllValues ReadAllValues(SimBytes sim);
// One field's numbers, as ReadAllValues puts them, from `next` on; where the next go.
int32_t* ReadFieldValues(SimBytes sim, const SimFieldInfo& field, int32_t* next);

int32_t ReadValue(SimBytes sim, const SimValue& value);
// The value must have passed CheckNumber.
void WriteValue(MutableSimBytes sim, const SimValue& value, int32_t number);

// "a byte, 0 to 255", "a word, 0 to 65535", "an integer, -32768 to 32767".
std::string RangeText(FieldType type);
// Why the number does not fit a value of this name and type, or nothing when it fits. The
// number is named as `given` when that is not empty: as the user wrote it, however large.
std::optional<std::string> NumberRefusal(std::string_view name, FieldType type, int64_t number,
                                         std::string_view given = {});
// A whole number in decimal as typed ("40", "-2304"); nothing for anything else. A number
// beyond every field's range comes back as +-2^40, still beyond it.
std::optional<int64_t> ParseWholeNumber(std::string_view text);

// The elements a name picks: one ("[3]") or a run of them, both ends included ("[10..20]").
struct IndexRange {
  std::size_t first = 0;
  std::size_t last = 0;
};
// What is between a name's brackets: digits, or two runs of digits around "..".
std::optional<IndexRange> ParseIndexRange(std::string_view inside);

// One of the car's texts.
enum class TextKind : uint8_t { kDescription, kShortName, kLongName };
struct TextValue {
  TextKind kind = TextKind::kLongName;
  std::size_t line = 0;  // description lines 0..8

  std::string Name() const;
  std::size_t MaxLength() const;
};

// The long name, the short name, then the description lines in order.
const std::vector<TextValue>& AllTextValues();

const std::string& TextOf(const CarTexts& texts, const TextValue& text);
std::string& TextOf(CarTexts& texts, const TextValue& text);

// A text as the game's bytes: the UTF-8 given, mapped to the code page, refused when it does
// not map, is longer than the text holds or holds "]" (which ends a line in the file).
struct CheckedText {
  std::optional<std::string> bytes;
  std::string refusal;
};
CheckedText CheckText(const TextValue& text, std::string_view utf8);

// A text as show and diff print it: UTF-8 in double quotes.
std::string QuotedText(const std::string& cp437);

// What a NAME stands for: one value, a run of elements ("powerCurve[10..20]",
// "description[0..8]"), or, where whole arrays are taken, every element of an array named
// alone and both parts of pairs named without .x or .y.
struct NamedValues {
  std::vector<SimValue> sims;
  std::vector<TextValue> texts;
  std::string refusal;  // why the name stands for nothing
};
enum class WholeArrays : uint8_t { kRefused, kAllElements };
NamedValues FindValues(std::string_view name, WholeArrays arrays = WholeArrays::kRefused);

// The field or text name closest to a mistyped one, if one is close.
std::optional<std::string> SimilarFieldName(std::string_view given);

// "gearCount, carMass, ...": the fields' names for messages.
std::string FieldNameList();

}  // namespace wb::cli
