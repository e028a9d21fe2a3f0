/*
 * Resolves typed names to numbers in a car's physics record or to its texts, and reads, checks and
 * writes what they stand for. FindValues splits a name with SplitName, then hands it to FindTexts,
 * or to PickedValues once ShapeRefusal finds nothing against it; a name that fails comes back as a
 * message instead of values. The SimValues it yields point into the kSimFields table, and their
 * Offset and Type steer ReadValue and WriteValue. A typed number goes through ParseWholeNumber and
 * NumberRefusal before WriteValue, which insists on the range again. ReadAllValues and
 * AllSimValues walk the same table separately and have to keep the same order.
 */
#include "cli/car_values.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "cli/suggestions.h"
#include "platform/codepage.h"
#include "shell/fatal.h"

namespace wb::cli {
namespace {

constexpr std::string_view kDescription = "description";
constexpr std::string_view kShortName = "shortName";
constexpr std::string_view kLongName = "longName";
constexpr char kLineBreak = ']';

// Both ends belong to the range. The 64-bit type lets a number as large as ParseWholeNumber's cap
// be compared without being narrowed first.
struct NumberRange {
  int64_t min;
  int64_t max;
};

// A pair gets the range of one of its bytes, since its numbers are read and written one byte at a
// time.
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

// A name split into its field, its index or range and its part: "speedoPos[3].x".
struct NameParts {
  // A view into the name that was split, so that name must outlive the parts.
  std::string_view field;
  // Empty when the name has no brackets, which is not the same as [0]: a single field refuses [0],
  // and an array may refuse the missing index.
  std::optional<IndexRange> index;
  Part part = Part::kWhole;
};

// The whole text must be digits. Parsing into an unsigned type takes no sign or space, "3a" fails
// because parsing stops before the end, and a number too big for size_t fails with an error.
std::optional<std::size_t> ParseIndex(std::string_view digits) {
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return index;
}

// Checks the form only, not whether the field exists. For "speedoPos[3].x" the field is
// "speedoPos", the brackets give the range 3 to 3, and the remaining ".x" gives Part::kX.
std::optional<NameParts> SplitName(std::string_view name) {
  NameParts parts;
  // npos is the largest size_t, so the minimum is whichever mark comes first, or npos when there
  // is neither, and then substr takes the whole name.
  const std::size_t fieldEnd = std::min(name.find('['), name.find('.'));
  parts.field = name.substr(0, fieldEnd);
  if (parts.field.empty()) return std::nullopt;
  std::string_view rest = fieldEnd == std::string_view::npos ? "" : name.substr(fieldEnd);
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    parts.index = ParseIndexRange(rest.substr(1, close - 1));
    if (!parts.index) return std::nullopt;
    rest = rest.substr(close + 1);
  }
  // What is left must be exactly a part or nothing, so "a[1]b" and "a[1][2]" are both refused.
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

std::string RangeText(const IndexRange& range) {
  std::string text(1, '[');
  text += std::to_string(range.first);
  if (range.first != range.last) {
    text += "..";
    text += std::to_string(range.last);
  }
  text += ']';
  return text;
}

// The refusal for a range that does not fit an array of `count` elements named `field`.
std::optional<std::string> IndexRefusal(std::string_view name, std::string_view field,
                                        std::size_t count, const IndexRange& range) {
  // Testing the order first means the bound check below needs only the last index, as the first
  // can't be larger. A range typed as [20..10] is answered with [10..20] as the example.
  if (range.first > range.last) {
    return std::string(name) + ": a range runs from the lower index to the higher, as in " +
           std::string(field) + RangeText(IndexRange{range.last, range.first});
  }
  if (range.last >= count) {
    return std::string(name) + ": index out of range, " + std::string(field) +
           " has elements [0] to [" + std::to_string(count - 1) + "]";
  }
  return std::nullopt;
}

// The refusal for a name whose field exists but whose index or part does not fit it.
std::optional<std::string> ShapeRefusal(std::string_view name, const SimFieldInfo& field,
                                        const NameParts& parts, WholeArrays arrays) {
  const std::string fieldName(field.name);
  // A field of one element refuses even [0]. Past this point an index implies an array.
  if (field.count == 1 && parts.index) {
    return std::string(name) + ": " + fieldName + " is a single value, not an array";
  }
  // With kAllElements a missing index passes here, and PickedValues turns it into the whole array.
  if (field.count > 1 && !parts.index && arrays == WholeArrays::kRefused) {
    return std::string(name) + ": name an element, " + Indexed(fieldName, 0) + " to " +
           Indexed(fieldName, field.count - 1) + ", or a range, as in " + fieldName + "[0.." +
           std::to_string(field.count - 1) + "]";
  }
  if (parts.index) {
    if (auto refusal = IndexRefusal(name, fieldName, field.count, *parts.index)) return refusal;
  }
  const bool pair = field.type == FieldType::kBytePair;
  if (pair && parts.part == Part::kWhole && arrays == WholeArrays::kRefused) {
    const std::string element = fieldName + RangeText(parts.index.value_or(IndexRange{}));
    return std::string(name) + ": a pair of bytes, name " + element + ".x or " + element + ".y";
  }
  if (!pair && parts.part != Part::kWhole) {
    return std::string(name) + ": " + fieldName + " has no .x or .y";
  }
  return std::nullopt;
}

// Expects parts.field to be one of the three text names, which FindValues has tested; whatever is
// neither the description nor the short name is taken as the long name.
NamedValues FindTexts(std::string_view name, const NameParts& parts, WholeArrays arrays) {
  NamedValues found;
  if (parts.field == kDescription) {
    const bool whole = !parts.index && arrays == WholeArrays::kAllElements;
    const IndexRange range = parts.index.value_or(IndexRange{0, kDescriptionLines - 1});
    std::optional<std::string> refusal;
    // A last line beyond the end is refused here with the list of lines, so IndexRefusal is left
    // to catch a reversed range such as [5..2].
    if ((!parts.index && !whole) || parts.part != Part::kWhole || range.last >= kDescriptionLines) {
      refusal = std::string(name) + ": the description has lines " + Indexed(kDescription, 0) +
                " to " + Indexed(kDescription, kDescriptionLines - 1);
    } else {
      refusal = IndexRefusal(name, kDescription, kDescriptionLines, range);
    }
    if (refusal) {
      found.refusal = std::move(*refusal);
      return found;
    }
    for (std::size_t line = range.first; line <= range.last; ++line) {
      found.texts.push_back(TextValue{TextKind::kDescription, line});
    }
    return found;
  }
  if (parts.index || parts.part != Part::kWhole) {
    found.refusal = std::string(name) + ": " + std::string(parts.field) + " is a single text";
    return found;
  }
  found.texts.push_back(
      TextValue{parts.field == kShortName ? TextKind::kShortName : TextKind::kLongName, 0});
  return found;
}

// Every number a name picks of a field it fits: element by element, X then Y where a pair's
// part is not named.
std::vector<SimValue> PickedValues(const SimFieldInfo& field, const NameParts& parts) {
  // The range must have passed ShapeRefusal, as nothing is checked here. The values keep the
  // address of the field, so it has to be an entry of the lasting table and not a copy. For a
  // pair, [2..3] without a part yields 2.x, 2.y, 3.x, 3.y.
  const IndexRange range = parts.index.value_or(IndexRange{0, field.count - 1});
  std::vector<SimValue> values;
  for (std::size_t k = range.first; k <= range.last; ++k) {
    if (field.type == FieldType::kBytePair && parts.part == Part::kWhole) {
      values.push_back({&field, k, Part::kX});
      values.push_back({&field, k, Part::kY});
    } else {
      values.push_back({&field, k, parts.part});
    }
  }
  return values;
}

}  // namespace

std::optional<IndexRange> ParseIndexRange(std::string_view inside) {
  // "10..20" splits at position 2 into "10" and "20". An open end such as "3.." fails because its
  // second half is empty. A reversed range is accepted here and refused later by IndexRefusal,
  // which can name the field in its message.
  const std::size_t dots = inside.find("..");
  if (dots == std::string_view::npos) {
    const std::optional<std::size_t> index = ParseIndex(inside);
    if (!index) return std::nullopt;
    return IndexRange{*index, *index};
  }
  const std::optional<std::size_t> first = ParseIndex(inside.substr(0, dots));
  const std::optional<std::size_t> last = ParseIndex(inside.substr(dots + 2));
  if (!first || !last) return std::nullopt;
  return IndexRange{*first, *last};
}

// The Y byte of a pair directly follows its X byte.
std::size_t SimValue::Offset() const {
  const std::size_t element = field->ElementOffset(index);
  return part == Part::kY ? element + 1 : element;
}

FieldType SimValue::Type() const {
  return field->type == FieldType::kBytePair ? FieldType::kByte : field->type;
}

std::string SimValue::Name() const {
  std::string name(field->name);
  // A single field goes without brackets, since ShapeRefusal would turn down an index on it.
  if (field->count > 1) name = Indexed(name, index);
  if (part == Part::kX) name += ".x";
  if (part == Part::kY) name += ".y";
  return name;
}

const std::vector<SimValue>& AllSimValues() {
  // Built on the first call and kept for the rest of the run, so references to the list and
  // pointers to its elements stay valid.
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

// The caller provides room from `next` on for one number per element, or two per element for a
// pair. The returned position lets calls for successive fields be chained.
int32_t* ReadFieldValues(SimBytes sim, const SimFieldInfo& field, int32_t* next) {
  const uint8_t* at = sim.data() + field.offset;
  const uint8_t* const end = at + field.count * field.stride;
  // Words are stored low byte first and put together byte by byte, so neither the host's byte
  // order nor the alignment of the data matters.
  const auto word = [](const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); };
  switch (field.type) {
    case FieldType::kWord:
      for (; at < end; at += field.stride) *next++ = word(at);
      break;
    case FieldType::kInteger:
      // The cast brings back the sign: bytes 00 F7 make 0xF700, or 63232, which becomes -2304.
      for (; at < end; at += field.stride) *next++ = static_cast<int16_t>(word(at));
      break;
    case FieldType::kBytePair:
      for (; at < end; at += field.stride) {
        *next++ = at[0];
        *next++ = at[1];
      }
      break;
    case FieldType::kByte:
      for (; at < end; at += field.stride) *next++ = *at;
      break;
  }
  return next;
}

AllValues ReadAllValues(SimBytes sim) {
  AllValues values{};
  int32_t* next = values.data();
  // Each field starts where the one before stopped. The array is filled exactly because
  // kSimValueCount counts pairs twice, just as ReadFieldValues writes them.
  for (const SimFieldInfo& field : kSimFields) next = ReadFieldValues(sim, field, next);
  return values;
}

int32_t ReadValue(SimBytes sim, const SimValue& value) {
  const std::size_t at = value.Offset();
  switch (value.Type()) {
    case FieldType::kWord:
      return static_cast<uint16_t>(sim[at] | (sim[at + 1] << 8));
    case FieldType::kInteger:
      return static_cast<int16_t>(static_cast<uint16_t>(sim[at] | (sim[at + 1] << 8)));
    case FieldType::kByte:
    // Type() reports a pair's part as a byte, so this case is here only to cover the enum.
    case FieldType::kBytePair:
      break;
  }
  return sim[at];
}

void WriteValue(MutableSimBytes sim, const SimValue& value, int32_t number) {
  const NumberRange range = RangeOf(value.Type());
  // Without this check the number would be cut to its low bits and stored as another one: 300 in a
  // byte would become 44.
  FatalCheck(number >= range.min && number <= range.max, "Value out of its field's range");
  const std::size_t at = value.Offset();
  const auto bits = static_cast<uint16_t>(number);  // two's complement for integers
  sim[at] = static_cast<uint8_t>(bits & 0xFF);
  // The high byte is written only for two-byte types. For a byte value the next position belongs
  // to something else, such as the Y of the same pair.
  if (value.Type() != FieldType::kByte) sim[at + 1] = static_cast<uint8_t>(bits >> 8);
}

std::string RangeText(FieldType type) {
  const NumberRange range = RangeOf(type);
  const char* kind = type == FieldType::kWord      ? "a word"
                     : type == FieldType::kInteger ? "an integer"
                                                   : "a byte";
  return std::string(kind) + ", " + std::to_string(range.min) + " to " + std::to_string(range.max);
}

std::optional<std::string> NumberRefusal(std::string_view name, FieldType type, int64_t number,
                                         std::string_view given) {
  const NumberRange range = RangeOf(type);
  if (number >= range.min && number <= range.max) return std::nullopt;
  // ParseWholeNumber caps very long input at 2^40, so without `given` the message would show
  // 1099511627776 instead of what was typed.
  const std::string shown = given.empty() ? std::to_string(number) : std::string(given);
  std::string why;
  // A negative number for an unsigned field gets its own wording; "too small" is left for integers
  // below -32768.
  if (number < 0 && range.min == 0) {
    why = " is negative, and " + std::string(name) + " is unsigned";
  } else {
    why = number < range.min ? " is too small" : " is too large";
  }
  return std::string(name) + ": " + shown + why + " (" + RangeText(type) + ")";
}

std::optional<int64_t> ParseWholeNumber(std::string_view text) {
  // Only a leading minus is accepted. "+5", " 5" and a lone "-" all give nothing, while "-0" gives
  // 0.
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // Beyond every field's range, however many digits follow.
  constexpr int64_t kHuge = INT64_C(1) << 40;
  int64_t number = 0;
  // Capping at every step keeps the product near 10 * 2^40, far below the int64_t limit, so no
  // input length can overflow it. Once the cap is reached, further digits leave it there.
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

// Counted in bytes of the game's code page, not in UTF-8 bytes.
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
      // at() throws when the line is outside the description, so a TextValue built by hand with a
      // wrong line doesn't read past the end.
      return texts.description.at(text.line);
    case TextKind::kShortName:
      return texts.shortName;
    case TextKind::kLongName:
      break;
  }
  return texts.longName;
}

std::string& TextOf(CarTexts& texts, const TextValue& text) {
  // Casting const away is allowed because the texts came in as non-const. as_const picks the other
  // overload; without it this function would call itself forever.
  return const_cast<std::string&>(TextOf(std::as_const(texts), text));
}

CheckedText CheckText(const TextValue& text, std::string_view utf8) {
  const std::string name = text.Name();
  // Mapping comes first because the tests below work on the mapped bytes: "é" takes two bytes in
  // UTF-8 but counts as one character here.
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
  // On success the refusal stays empty; on each failure above, the bytes are absent. Callers can
  // test either one.
  return {std::move(mapped.bytes), {}};
}

std::string QuotedText(const std::string& cp437) {
  std::string quoted = "\"";
  quoted += Cp437ToUtf8(cp437);
  quoted += '"';
  return quoted;
}

NamedValues FindValues(std::string_view name, WholeArrays arrays) {
  NamedValues found;
  const std::optional<NameParts> parts = SplitName(name);
  if (!parts) {
    found.refusal = std::string(name) + ": not a field name (names look like carMass, " +
                    "gearRatio[3], powerCurve[10..20] or steeringDots[2].x)";
    return found;
  }
  // The texts are not in kSimFields, so their names have to be caught before the table is
  // searched.
  if (parts->field == kDescription || parts->field == kShortName || parts->field == kLongName) {
    return FindTexts(name, *parts, arrays);
  }
  // The match is exact and case-sensitive, unlike the part, which may be .x or .X.
  const auto field = std::find_if(kSimFields.begin(), kSimFields.end(),
                                  [&](const auto& f) { return f.name == parts->field; });
  if (field == kSimFields.end()) {
    // One close name makes a short message; the full list is printed only when nothing comes
    // close.
    if (const std::optional<std::string> like = SimilarFieldName(parts->field)) {
      found.refusal = std::string(name) + ": no such field; did you mean " + *like + "?";
    } else {
      found.refusal = std::string(name) + ": no such field; the fields are " + FieldNameList() +
                      ", and the texts " + TextNameList();
    }
    return found;
  }
  if (std::optional<std::string> refusal = ShapeRefusal(name, *field, *parts, arrays)) {
    found.refusal = std::move(*refusal);
    return found;
  }
  // The shape has been accepted, so the indexes are within the field and PickedValues can expand
  // them unchecked.
  found.sims = PickedValues(*field, *parts);
  return found;
}

std::optional<std::string> SimilarFieldName(std::string_view given) {
  // The views are kept between calls, which works because they refer to the field table and to
  // constants, not to temporary strings.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const SimFieldInfo& field : kSimFields) all.push_back(field.name);
    all.insert(all.end(), {kDescription, kShortName, kLongName});
    return all;
  }();
  return ClosestName(given, names);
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
