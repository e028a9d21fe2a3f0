/*
 * Turns a car into JSON and back. Writing goes through a JsonWriter in a fixed order of members:
 * format, file, texts, named fields, unnamed bytes and, when given, the figures, which a visitor
 * turns into members. The import parses the whole text, looks for keys given twice, checks the
 * layout, then fills one zeroed record from the named fields and the unnamed ranges before it
 * joins it with the texts. The readers share that record and the key path they pass down, and the
 * first check that fails throws a Refusal, which the import turns into its message.
 */
#include "cli/car_json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "cli/suggestions.h"
#include "platform/codepage.h"

namespace wb::cli {
namespace {

using Json = nlohmann::ordered_json;

// The writers and the import use the same constants, so the two sides can't drift apart. Changing
// one also makes files written earlier unreadable, because the import refuses unknown and missing
// keys.
constexpr std::string_view kFormatKey = "format";
constexpr std::string_view kFileKey = "file";
constexpr std::string_view kFiguresKey = "figures";
constexpr std::string_view kTextsKey = "texts";
constexpr std::string_view kFieldsKey = "fields";
constexpr std::string_view kUnnamedKey = "unnamedBytes";
constexpr std::string_view kOffsetKey = "offset";
constexpr std::string_view kHexKey = "hex";

// The first exports named their layout so, with a version beside it.
constexpr std::string_view kFirstExportsFormat = "wrenchbay car";
constexpr std::string_view kVersionKey = "version";

constexpr std::string_view kDescriptionKey = "description";
constexpr std::string_view kShortNameKey = "shortName";
constexpr std::string_view kLongNameKey = "longName";

// Both ends belong to the range: first 5 and last 7 give 3 bytes, and a range of one byte has
// first equal to last.
std::size_t RangeLength(const SimRange& range) {
  return range.last - range.first + 1;
}

// A check that failed, with the key it concerns; thrown inside the import, caught at its top.
struct Refusal {
  // Shown to the user as it stands, so it must already hold the full key path.
  std::string message;
};

// Doesn't return, so the code after a failed check may rely on what was checked, such as the type
// or the size of a value.
[[noreturn]] void Refuse(const std::string& key, const std::string& why) {
  throw Refusal{key + ": " + why};
}

// An empty parent stands for the top level and adds no dot: "" and "format" give "format",
// "fields" and "carMass" give "fields.carMass".
std::string Child(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

// The index counts from 0, as in the JSON array: "unnamedBytes" and 1 give "unnamedBytes[1]".
std::string Element(const std::string& parent, std::size_t index) {
  return parent + "[" + std::to_string(index) + "]";
}

// The object at key holds exactly these keys, or the first unknown or missing one is named.
void ExpectKeys(const Json& object, const std::string& key,
                std::initializer_list<std::string_view> expected) {
  // The type comes first because the loops below need an object. Callers then read the keys with
  // operator[] on a const value, which nlohmann allows only for keys that exist.
  if (!object.is_object()) Refuse(key.empty() ? "the file" : key, "must be a JSON object");
  for (const auto& item : object.items()) {
    // Unknown keys are looked for before missing ones, so a misspelt key is reported under the
    // name the user typed and not as the absence of the right one.
    if (std::find(expected.begin(), expected.end(), item.key()) == expected.end()) {
      Refuse(Child(key, item.key()), "unknown key");
    }
  }
  for (const std::string_view name : expected) {
    if (!object.contains(std::string(name))) Refuse(Child(key, name), "missing");
  }
}

// Checks the size exactly, so callers can index up to count without a check of their own. It hands
// the value back, which lets a caller check and bind it in one expression.
const Json& ArrayOf(const Json& value, const std::string& key, std::size_t count,
                    std::string_view what) {
  if (!value.is_array() || value.size() != count) {
    Refuse(key, "must be an array of " + std::to_string(count) + " " + std::string(what));
  }
  return value;
}

// A whole number, also when written with a fraction of 0 (30.0, as some tools write numbers
// they computed); a number beyond every range is refused as what it is, too large or too
// small, named as the file gives it.
int32_t NumberFor(const Json& value, const std::string& key, FieldType type) {
  const auto refuseKind = [&](std::string_view what) {
    Refuse(key, "must be a whole number (" + RangeText(type) + "), not " + std::string(what));
  };
  if (!value.is_number()) refuseKind(std::string("a ") + value.type_name());
  // 2 to the power of 40 lies outside int32_t but fits int64_t and is exact as a double. Larger
  // values are cut to it before the conversion, which would otherwise overflow: 1e30 becomes 2^40
  // and is still out of range.
  constexpr int64_t kBeyondEveryRange = int64_t{1} << 40;
  int64_t number = 0;
  // Asked first because nlohmann counts unsigned numbers as integers too. A value above the
  // int64_t maximum, read as signed, would turn negative and be reported as too small.
  if (value.is_number_unsigned()) {
    number = static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), kBeyondEveryRange));
  } else if (value.is_number_integer()) {
    number = value.get<int64_t>();
  } else {
    const double real = value.get<double>();
    // 30.0 equals its floor and passes, 30.5 doesn't. Infinity would equal its own floor, hence
    // the separate test.
    if (!std::isfinite(real) || real != std::floor(real)) refuseKind("a fraction");
    number = static_cast<int64_t>(std::clamp<double>(real, -kBeyondEveryRange, kBeyondEveryRange));
  }
  // Gets the number as the file writes it as well, since the value in hand may have been cut to
  // 2^40 and would look strange in the message.
  if (std::optional<std::string> refusal = NumberRefusal(key, type, number, value.dump())) {
    throw Refusal{*refusal};
  }
  return static_cast<int32_t>(number);
}

void ReadField(const Json& value, const std::string& key, const SimFieldInfo& field,
               MutableSimBytes sim) {
  // A field with one element is a plain number in the JSON, not an array of one; WriteFieldsJson
  // makes the same choice, and the two must agree.
  if (field.count == 1) {
    WriteValue(sim, {&field, 0, Part::kWhole}, NumberFor(value, key, field.type));
    return;
  }
  // Pairs are nested arrays, [[x, y], [x, y]], and each half is checked as a byte of its own, so a
  // message can point at one number: element 2's y ends in "[2][1]".
  const bool pair = field.type == FieldType::kBytePair;
  ArrayOf(value, key, field.count, pair ? "[x, y] pairs" : "numbers");
  for (std::size_t k = 0; k < field.count; ++k) {
    const std::string elementKey = Element(key, k);
    if (!pair) {
      WriteValue(sim, {&field, k, Part::kWhole}, NumberFor(value[k], elementKey, field.type));
      continue;
    }
    ArrayOf(value[k], elementKey, 2, "numbers, x and y");
    WriteValue(sim, {&field, k, Part::kX},
               NumberFor(value[k][0], Element(elementKey, 0), FieldType::kByte));
    WriteValue(sim, {&field, k, Part::kY},
               NumberFor(value[k][1], Element(elementKey, 1), FieldType::kByte));
  }
}

void ReadFields(const Json& fields, MutableSimBytes sim) {
  const std::string key(kFieldsKey);
  if (!fields.is_object()) Refuse(key, "must be a JSON object");
  // Goes over the file's keys before the table's, so that a typing error brings the suggestion of
  // a similar name; the other way round it would end as "missing" for the right name.
  for (const auto& item : fields.items()) {
    const bool known = std::any_of(kSimFields.begin(), kSimFields.end(),
                                   [&](const SimFieldInfo& f) { return f.name == item.key(); });
    if (known) continue;
    if (const std::optional<std::string> like = SimilarFieldName(item.key())) {
      Refuse(Child(key, item.key()), "unknown key; did you mean " + *like + "?");
    }
    Refuse(Child(key, item.key()), "unknown key; the fields are " + FieldNameList());
  }
  // Follows the order of the table, not of the file: fields may stand in any order in the JSON,
  // and with several bad values the one first in the table is reported.
  for (const SimFieldInfo& field : kSimFields) {
    const std::string fieldKey = Child(key, field.name);
    if (!fields.contains(std::string(field.name))) Refuse(fieldKey, "missing");
    ReadField(fields[std::string(field.name)], fieldKey, field, sim);
  }
}

std::string ReadText(const Json& value, const std::string& key, const TextValue& text) {
  if (!value.is_string()) Refuse(key, std::string("must be a string, not a ") + value.type_name());
  CheckedText checked = CheckText(text, value.get<std::string>());
  // CheckText's refusal starts with the text's own name, so only the parent key is put before it.
  // No bytes means refused; an empty text that passes still has a value.
  if (!checked.bytes) throw Refusal{"texts." + checked.refusal};
  return std::move(*checked.bytes);
}

CarTexts ReadTexts(const Json& texts) {
  const std::string key(kTextsKey);
  ExpectKeys(texts, key, {kLongNameKey, kShortNameKey, kDescriptionKey});
  CarTexts result;
  const std::string descriptionKey = Child(key, kDescriptionKey);
  // Checked before the loop, which indexes the array by each text's line.
  const Json& lines =
      ArrayOf(texts[std::string(kDescriptionKey)], descriptionKey, kDescriptionLines, "strings");
  // AllTextValues says which texts there are, and TextOf gives the place in the result for each,
  // so the three kinds share one path through ReadText.
  for (const TextValue& text : AllTextValues()) {
    const Json& value = text.kind == TextKind::kDescription ? lines[text.line]
                        : text.kind == TextKind::kShortName ? texts[std::string(kShortNameKey)]
                                                            : texts[std::string(kLongNameKey)];
    TextOf(result, text) = ReadText(value, "texts." + text.Name(), text);
  }
  return result;
}

// Takes lower-case digits too, though UnnamedHex writes upper case, so hex typed by hand is read
// as well. Anything else gives no value.
std::optional<uint8_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

// Joins the starts as a sentence would: 4, 9 and 20 become "4, 9 and 20", two become "4 and 9".
// Used only in the message about a wrong offset.
std::string RangeStarts() {
  std::string starts;
  for (std::size_t i = 0; i < kNotInterpretedRanges.size(); ++i) {
    if (i > 0) starts += i + 1 == kNotInterpretedRanges.size() ? " and " : ", ";
    starts += std::to_string(kNotInterpretedRanges[i].first);
  }
  return starts;
}

void ReadUnnamedRange(const Json& entry, const std::string& key, const SimRange& range,
                      MutableSimBytes sim) {
  ExpectKeys(entry, key, {kOffsetKey, kHexKey});
  const Json& offset = entry[std::string(kOffsetKey)];
  // The offset is a check, not an address: the bytes go to the range of the table at the same
  // index. Entries in another order are refused, not sorted.
  if (!offset.is_number_integer() || offset.get<int64_t>() != static_cast<int64_t>(range.first)) {
    Refuse(Child(key, kOffsetKey), "must be " + std::to_string(range.first) +
                                       " (the unnamed bytes start at " + RangeStarts() +
                                       ", in this order)");
  }
  const Json& hex = entry[std::string(kHexKey)];
  const std::size_t length = RangeLength(range);
  const std::string expected = "must be " + std::to_string(2 * length) + " hex digits (" +
                               std::to_string(length) + (length == 1 ? " byte" : " bytes") + ")";
  // The type test must stand first, as get<std::string> throws on a value that isn't a string.
  // With the length known to be twice the byte count, the loop can read two digits per byte
  // without going past the end.
  if (!hex.is_string() || hex.get<std::string>().size() != 2 * length) {
    Refuse(Child(key, kHexKey), expected);
  }
  const std::string digits = hex.get<std::string>();
  for (std::size_t i = 0; i < length; ++i) {
    const std::optional<uint8_t> high = HexDigit(digits[2 * i]);
    const std::optional<uint8_t> low = HexDigit(digits[2 * i + 1]);
    if (!high || !low) Refuse(Child(key, kHexKey), expected);
    // The first digit is the high half: "1F" gives 1 and 15, so 1 << 4 | 15 = 31.
    sim[range.first + i] = static_cast<uint8_t>(*high << 4 | *low);
  }
}

void ReadUnnamedBytes(const Json& entries, MutableSimBytes sim) {
  const std::string key(kUnnamedKey);
  ArrayOf(entries, key, kNotInterpretedRanges.size(), "{\"offset\", \"hex\"} objects");
  for (std::size_t i = 0; i < kNotInterpretedRanges.size(); ++i) {
    ReadUnnamedRange(entries[i], Element(key, i), kNotInterpretedRanges[i], sim);
  }
}

// The first key that an object holds twice: a hand-edited file must not have one of two
// values win unnoticed.
class DuplicateKeyFinder {
 public:
  // Called by the parser while it reads, because the finished object holds one value per key and
  // no longer shows that there were two. Depth isn't needed: the stack of open objects follows the
  // start and end events.
  bool operator()(int, Json::parse_event_t event, const Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        objects_.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!objects_.empty()) objects_.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!objects_.empty()) Remember(parsed.get<std::string>());
        break;
      default:
        break;
    }
    // True keeps the parsed value; false would make the parser drop it from the result.
    return true;
  }
  const std::optional<std::string>& Duplicate() const { return duplicate_; }

 private:
  // The keys seen so far in an object still open, and the latest of them, under which any nested
  // object now being read lies.
  struct OpenObject {
    std::set<std::string> keys;
    std::string current;
  };
  void Remember(const std::string& key) {
    OpenObject& object = objects_.back();
    // Only the first repeat is kept. For a second "carMass" inside "fields", the outer object's
    // current key is "fields", which gives "fields.carMass". Array indices aren't part of this
    // path.
    if (!object.keys.insert(key).second && !duplicate_) {
      std::string path;
      for (const OpenObject& outer : objects_) {
        if (&outer != &object) path = Child(path, outer.current);
      }
      duplicate_ = Child(path, key);
    }
    object.current = key;
  }
  std::vector<OpenObject> objects_;
  std::optional<std::string> duplicate_;
};

// nlohmann's messages start with "[json.exception.parse_error.101] "; people need the rest.
std::string ParseErrorText(const std::exception& error) {
  const std::string text = error.what();
  const std::size_t cut = text.find("] ");
  return cut == std::string::npos ? text : text.substr(cut + 2);
}

// The top level: format 1 with the file and the figures show writes (both ignored), or the
// layout of the first exports ("format": "wrenchbay car", "version": 1), which hold the same
// car and are read as before.
void CheckLayout(const Json& json) {
  if (!json.is_object()) Refuse("the file", "must be a JSON object");
  // The value of "format" alone picks the layout: the old name as a string goes to the strict key
  // list with "version", everything else, a missing key included, to the checks for format 1.
  const bool firstExports = json.contains(std::string(kFormatKey)) &&
                            json[std::string(kFormatKey)] == kFirstExportsFormat;
  if (firstExports) {
    ExpectKeys(json, "", {kFormatKey, kVersionKey, kTextsKey, kFieldsKey, kUnnamedKey});
    if (json[std::string(kVersionKey)] != 1) {
      Refuse(std::string(kVersionKey), "must be 1, the only version of that layout");
    }
    return;
  }
  for (const auto& item : json.items()) {
    const std::string_view key = item.key();
    // "file" and "figures" are known here but not in the list of required keys below, so a file
    // without them is accepted.
    const bool known = key == kFormatKey || key == kFileKey || key == kTextsKey ||
                       key == kFieldsKey || key == kUnnamedKey || key == kFiguresKey;
    if (!known) Refuse(item.key(), "unknown key");
  }
  for (const std::string_view key : {kFormatKey, kTextsKey, kFieldsKey, kUnnamedKey}) {
    if (!json.contains(std::string(key))) Refuse(std::string(key), "missing");
  }
  const Json& format = json[std::string(kFormatKey)];
  // The integer test is needed because nlohmann finds 1.0 equal to 1, so the comparison alone
  // would let it through.
  if (!format.is_number_integer() || format != kCarJsonFormat) {
    Refuse(std::string(kFormatKey), "must be " + std::to_string(kCarJsonFormat) +
                                        " (this is not a car from wrenchbay show or export, or "
                                        "one of a later layout)");
  }
  if (json.contains(std::string(kFileKey)) && !json[std::string(kFileKey)].is_string()) {
    Refuse(std::string(kFileKey), "must be a string");
  }
}

// Field by field: the pairs, a byte each, straight from the record, the other numbers as
// ReadAllValues gives them.
void WriteFieldsJson(JsonWriter& json, SimBytes sim) {
  json.BeginObject();
  for (const SimFieldInfo& field : kSimFields) {
    json.Key(field.name);
    // With a stride of 2 the pairs lie next to each other, so the record's own 2 * count bytes can
    // be written without a copy. Pairs with another stride take the general way below.
    if (field.type == FieldType::kBytePair && field.stride == 2) {
      json.PairArray(sim.subspan(field.offset, 2 * field.count));
      continue;
    }
    // Large enough for the values of all fields together, so one field fits. ReadFieldValues
    // returns the end of what it wrote, and the span stops there, so the unset rest isn't read.
    std::array<int32_t, kSimValueCount> values;  // written before read
    const std::span<const int32_t> elements(
        values.data(),
        static_cast<std::size_t>(ReadFieldValues(sim, field, values.data()) - values.data()));
    if (field.count == 1) {
      json.Number(elements[0]);
    } else if (field.type == FieldType::kBytePair) {
      json.PairArray(elements);
    } else {
      json.NumberArray(elements);
    }
  }
  json.EndObject();
}

void WriteTextsJson(JsonWriter& json, const CarTexts& texts) {
  json.BeginObject();
  // The car keeps its texts in code page 437, while JSON needs Unicode; ReadTexts gets the bytes
  // back through CheckText.
  json.Member(kLongNameKey, Cp437ToUtf8(texts.longName));
  json.Member(kShortNameKey, Cp437ToUtf8(texts.shortName));
  json.Key(kDescriptionKey);
  json.BeginArray();
  for (const std::string& line : texts.description) json.String(Cp437ToUtf8(line));
  json.EndArray();
  json.EndObject();
}

void WriteUnnamedBytesJson(JsonWriter& json, SimBytes sim) {
  json.BeginArray();
  for (const SimRange& range : kNotInterpretedRanges) {
    json.BeginObject();
    json.Member(kOffsetKey, static_cast<int64_t>(range.first));
    json.Member(kHexKey, UnnamedHex(sim, range));
    json.EndObject();
  }
  json.EndArray();
}

// The figures as members of the object: arrays as arrays, no figure as null.
class FiguresJson final : public FigureVisitor {
 public:
  explicit FiguresJson(JsonWriter& json) : json_(json) {}
  void Value(std::string_view name, FigureValue value) override {
    json_.Key(name);
    // Writes the value right after its key, by the same path as an array element, so both show a
    // missing figure alike.
    Element(value);
  }
  void BeginArray(std::string_view name) override {
    json_.Key(name);
    json_.BeginArray();
  }
  void Element(FigureValue value) override { WriteFigureJson(json_, value); }
  void EndArray() override { json_.EndArray(); }
  void BeginGroup(std::string_view name) override {
    json_.Key(name);
    json_.BeginObject();
  }
  void EndGroup() override { json_.EndObject(); }
  void JsonOnly(std::string_view name, const std::function<void(JsonWriter&)>& write) override {
    json_.Key(name);
    write(json_);
  }

 private:
  JsonWriter& json_;
};

}  // namespace

std::string UnnamedHex(SimBytes sim, const SimRange& range) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // Runs up to and including last, high half first, which is the order ReadUnnamedRange expects.
  for (std::size_t at = range.first; at <= range.last; ++at) {
    hex += kDigits[sim[at] >> 4];
    hex += kDigits[sim[at] & 15];
  }
  return hex;
}

void WriteFiguresJson(JsonWriter& json, const CarFigures& figures) {
  json.BeginObject();
  FiguresJson members(json);
  VisitFigures(figures, members);
  json.EndObject();
}

void WriteCarJson(JsonWriter& json, std::string_view file, const CarSnapshot& car,
                  const CarFigures* figures) {
  json.BeginObject();
  json.Member(kFormatKey, kCarJsonFormat);
  json.Member(kFileKey, file);
  json.Key(kTextsKey);
  WriteTextsJson(json, car.texts);
  json.Key(kFieldsKey);
  WriteFieldsJson(json, car.Sim());
  json.Key(kUnnamedKey);
  WriteUnnamedBytesJson(json, car.Sim());
  // A null pointer leaves the member out altogether. The import accepts both forms.
  if (figures) {
    json.Key(kFiguresKey);
    WriteFiguresJson(json, *figures);
  }
  json.EndObject();
}

std::string CarJsonText(std::string_view file, const CarSnapshot& car, JsonWriter::Layout layout) {
  JsonWriter json(layout);
  WriteCarJson(json, file, car);
  json.Raw('\n');
  return std::string(json.Text());
}

ImportedCar CarFromJson(std::string_view text) {
  DuplicateKeyFinder duplicates;
  Json json;
  try {
    // The parser takes its callback by value; std::ref makes it work on this object, so that the
    // keys found are still here after the parse.
    json = Json::parse(text.begin(), text.end(), std::ref(duplicates));
  } catch (const Json::exception& error) {
    return {std::nullopt, "not valid JSON: " + ParseErrorText(error)};
  }
  // Comes before the layout check, which would see just one of the two values and couldn't tell.
  if (duplicates.Duplicate()) return {std::nullopt, *duplicates.Duplicate() + ": key given twice"};
  try {
    // Must come first: it makes sure that the three members read below exist.
    CheckLayout(json);
    // Named fields and unnamed ranges write to their own places in this one record. It's local, so
    // a refusal halfway through leaves no half-read car behind.
    std::array<uint8_t, kSimDataSize> sim{};
    ReadFields(json[std::string(kFieldsKey)], sim);
    ReadUnnamedBytes(json[std::string(kUnnamedKey)], sim);
    const CarTexts texts = ReadTexts(json[std::string(kTextsKey)]);
    return {CarOfRecord(sim, texts), {}};
  } catch (const Refusal& refusal) {
    return {std::nullopt, refusal.message};
  }
}

}  // namespace wb::cli
