/*
 * Turns a typed name such as gearRatio[3] into a place in the physics record or into one of the
 * car's texts, and reads, writes and checks what stands there. FindValue splits the name, then
 * answers with a SimValue, a TextValue or a refusal. A SimValue points at its entry in the field
 * table, from which its offset and width are worked out on each call. NumberRefusal and CheckText
 * test a new number or text, while WriteValue expects a number that already fits. Refusals come
 * back as message text, not as exceptions.
 */
#include "cli/car_values.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/codepage.h"
#include "shell/fatal.h"

namespace wb::cli {
namespace {

constexpr std::string_view kDescription = "description";
constexpr std::string_view kShortName = "shortName";
constexpr std::string_view kLongName = "longName";
constexpr char kLineBreak = ']';

struct NumberRange {
  int64_t min;
  int64_t max;
};

// A pair has the range of one byte, because a number is read or written for its X or its Y, not
// for both at once.
NumberRange RangeOf(FieldType type) {
  switch (type) {
    case FieldType::kByte:
    case FieldType::kBytePair:
      return {0, UINT8_MAX};
    case FieldType::kWord:
      return {0, UINT16_MAX};
    case FieldType::kInteger:
      return {INT16_MIN, INT16_MAX};
  }
  return {0, 0};
}

// A name split into its field, its index and its part: "speedoPos[3].x".
struct NameParts {
  // A view into the name given to SplitName, so the parts must not outlive that name.
  std::string_view field;
  std::optional<std::size_t> index;
  Part part = Part::kWhole;
};

std::optional<NameParts> SplitName(std::string_view name) {
  NameParts parts;
  // npos is the largest size_t, so min gives the first separator present, or npos when there is
  // none and the whole name is the field. For "steeringDots[2].x" the bracket is at 12 and the dot
  // at 15, so the field ends at 12.
  const std::size_t fieldEnd = std::min(name.find('['), name.find('.'));
  parts.field = name.substr(0, fieldEnd);
  if (parts.field.empty()) return std::nullopt;
  std::string_view rest = fieldEnd == std::string_view::npos ? "" : name.substr(fieldEnd);
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view digits = rest.substr(1, close - 1);
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // from_chars stops at the first character that is no digit, so comparing end refuses "[3a]". A
    // sign is refused as well, the index being unsigned, and a number too large for size_t sets
    // error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    parts.index = index;
    rest = rest.substr(close + 1);
  }
  // Only a part may follow the index, so "[1][2]" and ".z" fall through to the refusal. Either
  // case is taken here, but SimValue::Name writes lower case.
  if (rest == ".x" || rest == ".X") {
    parts.part = Part::kX;
  } else if (rest == ".y" || rest == ".Y") {
    parts.part = Part::kY;
  } else if (!rest.empty()) {
    return std::nullopt;
  }
  return parts;
}

std::string Indexed(std::string_view field, std::size_t index) {
  return std::string(field) + "[" + std::to_string(index) + "]";
}

std::string TextNameList() {
  return Indexed(kDescription, 0) + " to " + Indexed(kDescription, kDescriptionLines - 1) + ", " +
         std::string(kShortName) + " and " + std::string(kLongName);
}

// The refusal for a name whose field exists but whose index or part does not fit it.
std::optional<std::string> ShapeRefusal(std::string_view name, const SimFieldInfo& field,
                                        const NameParts& parts) {
  const std::string fieldName(field.name);
  if (field.count == 1 && parts.index) {
    return std::string(name) + ": " + fieldName + " is a single value, not an array";
  }
  if (field.count > 1 && !parts.index) {
    return std::string(name) + ": name an element, " + Indexed(fieldName, 0) + " to " +
           Indexed(fieldName, field.count - 1);
  }
  // An index that gets this far belongs to an array, since the two checks above refuse one on a
  // single field and demand one otherwise.
  if (parts.index && *parts.index >= field.count) {
    return std::string(name) + ": index out of range, " + fieldName + " has elements [0] to [" +
           std::to_string(field.count - 1) + "]";
  }
  const bool pair = field.type == FieldType::kBytePair;
  if (pair && parts.part == Part::kWhole) {
    const std::string element = Indexed(fieldName, parts.index.value_or(0));
    return std::string(name) + ": a pair of bytes, name " + element + ".x or " + element + ".y";
  }
  if (!pair && parts.part != Part::kWhole) {
    return std::string(name) + ": " + fieldName + " has no .x or .y";
  }
  return std::nullopt;
}

NamedValue FindText(std::string_view name, const NameParts& parts) {
  NamedValue found;
  if (parts.field == kDescription) {
    if (!parts.index || *parts.index >= kDescriptionLines || parts.part != Part::kWhole) {
      found.refusal = std::string(name) + ": the description has lines " +
                      Indexed(kDescription, 0) + " to " +
                      Indexed(kDescription, kDescriptionLines - 1);
    } else {
      found.text = TextValue{TextKind::kDescription, *parts.index};
    }
    return found;
  }
  if (parts.index || parts.part != Part::kWhole) {
    found.refusal = std::string(name) + ": " + std::string(parts.field) + " is a single text";
    return found;
  }
  // FindValue calls this only for the three text names, so a field that is neither the description
  // nor the short name is the long name.
  found.text = TextValue{parts.field == kShortName ? TextKind::kShortName : TextKind::kLongName, 0};
  return found;
}

}  // namespace

// X is the first byte of a pair and Y the one after it; a whole value starts where its element
// does.
std::size_t SimValue::Offset() const {
  const std::size_t element = field->ElementOffset(index);
  return part == Part::kY ? element + 1 : element;
}

// ReadValue and WriteValue choose their width by this. Were a pair's part not reported as a byte,
// writing X would also overwrite Y.
FieldType SimValue::Type() const {
  return field->type == FieldType::kBytePair ? FieldType::kByte : field->type;
}

// Gives a spelling that FindValue takes back: the index appears only for arrays, because
// ShapeRefusal turns down an index on a single field.
std::string SimValue::Name() const {
  std::string name(field->name);
  if (field->count > 1) name = Indexed(name, index);
  if (part == Part::kX) name += ".x";
  if (part == Part::kY) name += ".y";
  return name;
}

const std::vector<SimValue>& AllSimValues() {
  // Built on the first call and kept for the rest of the run, so callers may hold on to the
  // reference. The entries point into kSimFields itself, not at copies.
  static const std::vector<SimValue> values = [] {
    std::vector<SimValue> all;
    for (const SimFieldInfo& field : kSimFields) {
      for (std::size_t k = 0; k < field.count; ++k) {
        if (field.type == FieldType::kBytePair) {
          all.push_back({&field, k, Part::kX});
          all.push_back({&field, k, Part::kY});
        } else {
          all.push_back({&field, k, Part::kWhole});
        }
      }
    }
    return all;
  }();
  return values;
}

// Two-byte numbers are stored low byte first. The bytes 00 F7 make 0xF700, which is 63232 as a
// word and -2304 as an integer; the cast to int16_t is what brings back the sign.
int32_t ReadValue(SimBytes sim, const SimValue& value) {
  const std::size_t at = value.Offset();
  switch (value.Type()) {
    case FieldType::kWord:
      return static_cast<uint16_t>(sim[at] | (sim[at + 1] << 8));
    case FieldType::kInteger:
      return static_cast<int16_t>(static_cast<uint16_t>(sim[at] | (sim[at + 1] << 8)));
    case FieldType::kByte:
    case FieldType::kBytePair:
      break;
  }
  return sim[at];
}

void WriteValue(MutableSimBytes sim, const SimValue& value, int32_t number) {
  const NumberRange range = RangeOf(value.Type());
  // Checked before any byte is stored, against the same range NumberRefusal uses. The cast below
  // keeps only 16 bits, so 65536 would otherwise be stored as 0.
  FatalCheck(number >= range.min && number <= range.max, "Value out of its field's range");
  const std::size_t at = value.Offset();
  const auto bits = static_cast<uint16_t>(number);  // two's complement for integers
  sim[at] = static_cast<uint8_t>(bits & 0xFF);
  // A byte field must leave its neighbour alone, as the next byte belongs to another value.
  if (value.Type() != FieldType::kByte) sim[at + 1] = static_cast<uint8_t>(bits >> 8);
}

std::string RangeText(FieldType type) {
  const NumberRange range = RangeOf(type);
  const char* kind = type == FieldType::kWord      ? "a word"
                     : type == FieldType::kInteger ? "an integer"
                                                   : "a byte";
  return std::string(kind) + ", " + std::to_string(range.min) + " to " + std::to_string(range.max);
}

std::optional<std::string> NumberRefusal(std::string_view name, FieldType type, int64_t number) {
  const NumberRange range = RangeOf(type);
  if (number >= range.min && number <= range.max) return std::nullopt;
  std::string why;
  // The sign is named as the reason only for unsigned types: -5 for a byte "is negative", whereas
  // -40000 for an integer "is too small".
  if (number < 0 && range.min == 0) {
    why = " is negative, and " + std::string(name) + " is unsigned";
  } else {
    why = number < range.min ? " is too small" : " is too large";
  }
  return std::string(name) + ": " + std::to_string(number) + why + " (" + RangeText(type) + ")";
}

std::optional<int64_t> ParseWholeNumber(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  // Rejects an empty text, a lone "-", a leading "+" and spaces, so the loop below sees nothing
  // but digits.
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // Beyond every field's range, however many digits follow.
  constexpr int64_t kHuge = INT64_C(1) << 40;
  int64_t number = 0;
  // Capping at every step keeps the product far inside int64_t. Once at the cap the number stays
  // there, so a longer row of digits still ends up out of range instead of wrapping round to a
  // value that fits.
  for (const char c : digits) number = std::min(kHuge, number * 10 + (c - '0'));
  return negative ? -number : number;
}

std::string TextValue::Name() const {
  switch (kind) {
    case TextKind::kDescription:
      return Indexed(kDescription, line);
    case TextKind::kShortName:
      return std::string(kShortName);
    case TextKind::kLongName:
      break;
  }
  return std::string(kLongName);
}

// Counted in code page bytes, which is why CheckText compares it with the mapped text and not with
// the UTF-8.
std::size_t TextValue::MaxLength() const {
  switch (kind) {
    case TextKind::kDescription:
      return kDescriptionLineLength;
    case TextKind::kShortName:
      return kShortNameLength;
    case TextKind::kLongName:
      break;
  }
  return kLongNameLength;
}

const std::vector<TextValue>& AllTextValues() {
  static const std::vector<TextValue> values = [] {
    std::vector<TextValue> all = {{TextKind::kLongName, 0}, {TextKind::kShortName, 0}};
    for (std::size_t line = 0; line < kDescriptionLines; ++line) {
      all.push_back({TextKind::kDescription, line});
    }
    return all;
  }();
  return values;
}

const std::string& TextOf(const CarTexts& texts, const TextValue& text) {
  switch (text.kind) {
    case TextKind::kDescription:
      return texts.description.at(text.line);
    case TextKind::kShortName:
      return texts.shortName;
    case TextKind::kLongName:
      break;
  }
  return texts.longName;
}

std::string& TextOf(CarTexts& texts, const TextValue& text) {
  // as_const picks the const overload; without it this function would call itself forever. Casting
  // const away is sound because the texts arrived here by a non-const reference.
  return const_cast<std::string&>(TextOf(std::as_const(texts), text));
}

CheckedText CheckText(const TextValue& text, std::string_view utf8) {
  const std::string name = text.Name();
  // Mapping comes first because the later checks work on the game's bytes: "é" is two bytes in
  // UTF-8 but one in the code page, and counts as one towards the length.
  Cp437Text mapped = Utf8ToCp437(utf8);
  if (!mapped.bytes) return {std::nullopt, name + ": " + mapped.error};
  if (mapped.bytes->find(kLineBreak) != std::string::npos) {
    return {std::nullopt,
            name + ": a text cannot hold \"]\", which separates the description lines in the file"};
  }
  if (mapped.bytes->size() > text.MaxLength()) {
    return {std::nullopt, name + ": " + std::to_string(mapped.bytes->size()) +
                              " characters is too long, " + name + " holds at most " +
                              std::to_string(text.MaxLength())};
  }
  return {std::move(mapped.bytes), {}};
}

std::string QuotedText(const std::string& cp437) {
  std::string quoted = "\"";
  quoted += Cp437ToUtf8(cp437);
  quoted += '"';
  return quoted;
}

NamedValue FindValue(std::string_view name) {
  NamedValue found;
  const std::optional<NameParts> parts = SplitName(name);
  if (!parts) {
    found.refusal = std::string(name) + ": not a field name (names look like carMass, " +
                    "gearRatio[3] or steeringDots[2].x)";
    return found;
  }
  // Texts are settled before the field table is searched, and FindText applies its own rules for
  // index and part.
  if (parts->field == kDescription || parts->field == kShortName || parts->field == kLongName) {
    return FindText(name, *parts);
  }
  // The field name must match exactly, case included.
  const auto field = std::find_if(kSimFields.begin(), kSimFields.end(),
                                  [&](const auto& f) { return f.name == parts->field; });
  if (field == kSimFields.end()) {
    found.refusal = std::string(name) + ": no such field; the fields are " + FieldNameList() +
                    ", and the texts " + TextNameList();
    return found;
  }
  if (std::optional<std::string> refusal = ShapeRefusal(name, *field, *parts)) {
    found.refusal = std::move(*refusal);
    return found;
  }
  // ShapeRefusal has passed the index and part, so the offset stays within the field. A single
  // field has no index and takes 0.
  found.sim = SimValue{&*field, parts->index.value_or(0), parts->part};
  return found;
}

std::string FieldNameList() {
  std::string list;
  for (const SimFieldInfo& field : kSimFields) {
    if (!list.empty()) list += ", ";
    list += field.name;
  }
  return list;
}

}  // namespace wb::cli
