/*
 * Builds JSON text in one growing character buffer, compact or indented. A value first passes
 * through BeforeValue, which writes the comma and line break its enclosing level calls for; Key
 * does the same for a member and sets afterKey_, so that the value behind it adds neither. The
 * stack levels_ records for each open bracket whether it is an array and whether it is still
 * empty, and calls out of order end in FatalCheck. The Put helpers write through a bare pointer
 * and return the new end: their caller must ensure the room beforehand, take At() only after that,
 * and set size_ from the end.
 */
#include "cli/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "shell/fatal.h"

namespace wb::cli {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
// The longest number written: "-9223372036854775808".
constexpr std::size_t kLongestNumber = 20;
constexpr std::size_t kLongestHundredths = kLongestNumber + 4;  // a sign, a point, two digits

// value / 100 with two decimals at at; returns the end.
char* PutHundredths(char* at, int64_t value) {
  // The sign is written by itself because the quotient can be 0 and would lose it: -5 has size 5,
  // quotient 0 and remainder 5, and gives "-0.05".
  if (value < 0) *at++ = '-';
  // Subtracting in unsigned arithmetic gives the magnitude of every value, the lowest int64_t
  // included, whose plain negation would overflow.
  const uint64_t size = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  at = std::to_chars(at, at + kLongestNumber, size / 100).ptr;
  *at++ = '.';
  *at++ = static_cast<char>('0' + size % 100 / 10);
  *at++ = static_cast<char>('0' + size % 10);
  return at;
}

// The digits of 0 to 999, and how many there are: most numbers of a car are bytes, written
// from this table instead of by the general conversion.
struct SmallNumber {
  // Left-aligned, with zeros in the unused places and no terminator: 42 is '4', '2', 0 with length
  // 2.
  std::array<char, 3> digits;
  uint8_t length;
};
// Worked out at compile time, so PutNumber can index it from the first call on. PairParts builds
// its own tables from it, which is why it has to come first.
constexpr std::array<SmallNumber, 1000> kSmallNumbers = [] {
  std::array<SmallNumber, 1000> table{};
  for (int n = 0; n < 1000; ++n) {
    SmallNumber& entry = table[static_cast<std::size_t>(n)];
    if (n >= 100) {
      entry = {{static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                static_cast<char>('0' + n % 10)},
               3};
    } else if (n >= 10) {
      entry = {{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), 0}, 2};
    } else {
      entry = {{static_cast<char>('0' + n), 0, 0}, 1};
    }
  }
  return table;
}();

// Writes the number at `at`, which has room for kLongestNumber characters.
inline char* PutNumber(char* at, int64_t value) {
  // Negative numbers must leave here, before the value is used as an index.
  if (value < 0 || value >= 1000) return std::to_chars(at, at + kLongestNumber, value).ptr;
  const SmallNumber& small = kSmallNumbers[static_cast<std::size_t>(value)];
  // Three bytes are copied whatever the length, since a fixed size needs no branch. For 7 the two
  // zeros behind the digit lie past the returned end and the next write covers them, but there
  // must be room for them.
  std::memcpy(at, small.digits.data(), small.digits.size());
  return at + small.length;
}

// A compact pair of numbers below 256, the most a car's pairs hold, in two stores: "[x," and
// "y],", each written eight bytes at once (what follows is written over), its length kept.
struct PairPart {
  // The longest parts, "[255," and "255],", take five characters, so each part fits and the rest
  // stays zero.
  std::array<char, 8> text;
  uint8_t length;
};
constexpr std::size_t kPairPartValues = 256;

// Builds the part for each n from 0 to 255; a before of 0 means no leading character. For 12 the
// openings hold "[12," and the closings "12],", both with length 4.
constexpr std::array<PairPart, kPairPartValues> PairParts(char before, std::string_view after) {
  std::array<PairPart, kPairPartValues> parts{};
  for (std::size_t n = 0; n < parts.size(); ++n) {
    PairPart& part = parts[n];
    const SmallNumber& digits = kSmallNumbers[n];
    std::size_t at = 0;
    if (before != 0) part.text[at++] = before;
    for (std::size_t i = 0; i < digits.length; ++i) part.text[at++] = digits.digits[i];
    for (const char c : after) part.text[at++] = c;
    part.length = static_cast<uint8_t>(at);
  }
  return parts;
}
constexpr std::array<PairPart, kPairPartValues> kPairOpenings = PairParts('[', ",");
constexpr std::array<PairPart, kPairPartValues> kPairClosings = PairParts(0, "],");

// Copies all eight bytes but moves on only by the part's length, so the next part overwrites the
// surplus.
inline char* PutPairPart(char* at, const PairPart& part) {
  std::memcpy(at, part.text.data(), part.text.size());
  return at + part.length;
}

// The pairs of a compact array, "[x0,y0],[x1,y1]", at `at`, which has room for the longest
// numbers and the eight bytes a part writes at once.
template <typename Integer>
char* PutCompactPairs(char* at, std::span<const Integer> xy) {
  // Without a whole pair nothing is written. The early return also protects the last line, which
  // steps back one character and would otherwise take away the caller's "[".
  if (xy.size() < 2) return at;
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
    // As an unsigned number a negative value becomes very large, -1 for example 4294967295, so one
    // comparison sends both negative and large values to the general path.
    const auto x = static_cast<uint32_t>(xy[i]);
    const auto y = static_cast<uint32_t>(xy[i + 1]);
    if (x < kPairPartValues && y < kPairPartValues) {
      // For 12 and 200 this writes "[12," and then "200],".
      at = PutPairPart(PutPairPart(at, kPairOpenings[x]), kPairClosings[y]);
      continue;
    }
    *at++ = '[';
    at = PutNumber(at, xy[i]);
    *at++ = ',';
    at = PutNumber(at, xy[i + 1]);
    *at++ = ']';
    *at++ = ',';
  }
  return at - 1;  // no comma after the last pair
}

inline char* PutLineBreak(char* at, std::size_t indent) {
  *at++ = '\n';
  std::memset(at, ' ', indent);
  return at + indent;
}

// The escape of a character JSON does not take as it is.
std::string_view Escape(char c, std::array<char, 6>& buffer) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(c);
  buffer = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15]};
  // This view points into the caller's buffer, which must outlive its use; the short escapes above
  // are literals.
  return {buffer.data(), buffer.size()};
}

// The length of the well-formed UTF-8 sequence at text[at], or 0 when it is ill-formed.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  // Checks the bound before it reads, so byte(i) for a later byte may be used only once
  // continuation(i) has held.
  const auto continuation = [&](std::size_t i) {
    return at + i < text.size() && (byte(i) & 0xC0) == 0x80;
  };
  const unsigned char lead = byte(0);
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII. They fall through to 0, as do a stray
  // continuation byte and leads above 0xF4.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

void AppendDecimal(std::string& out, int64_t value) {
  // Twenty characters hold any int64_t, and also the three bytes PutNumber stores for a small one.
  char digits[kLongestNumber];
  out.append(digits, static_cast<std::size_t>(PutNumber(digits, value) - digits));
}

std::string HundredthsText(int64_t value) {
  char text[kLongestHundredths];
  return std::string(text, PutHundredths(text, value));
}

// Moves the text to a larger buffer, so pointers taken from At() before are no longer valid.
// Doubling keeps the copying cheap over many appends, while a large request is met exactly: with
// capacity 4096, size 4000 and 5000 more bytes the result is 9000.
void JsonWriter::Grow(std::size_t bytes) {
  const std::size_t capacity = std::max({std::size_t{4096}, 2 * capacity_, size_ + bytes});
  std::unique_ptr<char[]> data(new char[capacity]);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void JsonWriter::Put(std::string_view text) {
  Ensure(text.size());
  std::memcpy(At(), text.data(), text.size());
  size_ += text.size();
}

void JsonWriter::NewLine() {
  Ensure(1 + Indent());
  size_ = static_cast<std::size_t>(PutLineBreak(At(), Indent()) - data_.get());
}

// Every value goes through here exactly once before its own text. In an array the first value only
// clears empty and later ones write a comma first; a value in an object must have had its Key.
void JsonWriter::BeforeValue() {
  // Key has already written the comma, the line break and the name.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.array) FatalCheck(false, "A JSON member without a key");
  if (!level.empty) Raw(',');
  level.empty = false;
  if (layout_ == Layout::kIndented) NewLine();
}

void JsonWriter::Open(char bracket, bool array) {
  // Must run before the new level is pushed, because the comma and the line break belong to the
  // enclosing one.
  BeforeValue();
  Raw(bracket);
  levels_.push_back({array, true});
}

void JsonWriter::Close(char bracket) {
  // A key still waiting for its value may not be closed over, as that would leave "name": without
  // anything behind it.
  if (levels_.empty() || afterKey_) FatalCheck(false, "An unbalanced JSON bracket");
  const bool empty = levels_.back().empty;
  // The level is popped before the line break so that the closing bracket is indented like the
  // line that opened it. An empty level gets no break and stays "[]" or "{}".
  levels_.pop_back();
  if (layout_ == Layout::kIndented && !empty) NewLine();
  Raw(bracket);
}

void JsonWriter::BeginObject() {
  Open('{', false);
}

void JsonWriter::EndObject() {
  Close('}');
}

void JsonWriter::BeginArray() {
  Open('[', true);
}

void JsonWriter::EndArray() {
  Close(']');
}

void JsonWriter::Key(std::string_view name) {
  // A key belongs directly in an object, and not behind another key whose value is still due.
  if (levels_.empty() || levels_.back().array || afterKey_) {
    FatalCheck(false, "A JSON key out of place");
  }
  Level& level = levels_.back();
  // The six are the comma, the line break, two quotes, the colon and the space; one request covers
  // the whole key.
  Ensure(name.size() + Indent() + 6);
  char* at = At();
  if (!level.empty) *at++ = ',';
  level.empty = false;
  if (layout_ == Layout::kIndented) at = PutLineBreak(at, Indent());
  // A member's name is the program's own, a plain word: nothing in it needs escaping.
  *at++ = '"';
  std::memcpy(at, name.data(), name.size());
  at += name.size();
  *at++ = '"';
  *at++ = ':';
  if (layout_ == Layout::kIndented) *at++ = ' ';
  size_ = static_cast<std::size_t>(at - data_.get());
  afterKey_ = true;
}

void JsonWriter::Number(int64_t value) {
  // Comes before Ensure and At(), since it may write and so move the buffer.
  BeforeValue();
  Ensure(kLongestNumber);
  size_ = static_cast<std::size_t>(PutNumber(At(), value) - data_.get());
}

// Writes a fixed-point value as an unquoted JSON number: 1250 becomes 12.50.
void JsonWriter::Hundredths(int64_t value) {
  BeforeValue();
  Ensure(kLongestHundredths);
  size_ = static_cast<std::size_t>(PutHundredths(At(), value) - data_.get());
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  Put(value ? "true" : "false");
}

void JsonWriter::Null() {
  BeforeValue();
  Put("null");
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  AppendString(utf8);
}

void JsonWriter::NumberArray(std::span<const int32_t> values) {
  BeforeValue();
  const bool indented = layout_ == Layout::kIndented;
  // The array is written in one go without a level of its own, so the two extra spaces of its
  // elements are added here by hand.
  const std::size_t indent = indented ? Indent() + 2 : 0;
  // Room for the worst case: two brackets, for each value the longest number with a comma, a line
  // break and the indent, and the break before the closing bracket. The loop can then write
  // without checking.
  Ensure(2 + values.size() * (kLongestNumber + 2 + indent) + indent + 1);
  char* at = At();
  *at++ = '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) *at++ = ',';
    if (indented) at = PutLineBreak(at, indent);
    at = PutNumber(at, values[i]);
  }
  if (indented && !values.empty()) at = PutLineBreak(at, indent - 2);
  *at++ = ']';
  size_ = static_cast<std::size_t>(at - data_.get());
}

void JsonWriter::PairArray(std::span<const int32_t> xy) {
  PairArrayOf(xy);
}

void JsonWriter::PairArray(std::span<const uint8_t> xy) {
  PairArrayOf(xy);
}

// Serves both PairArray overloads. The numbers are x and y in turn, and a last one without a
// partner is left out in either layout.
template <typename Integer>
void JsonWriter::PairArrayOf(std::span<const Integer> xy) {
  BeforeValue();
  const bool indented = layout_ == Layout::kIndented;
  const std::size_t outer = indented ? Indent() + 2 : 0;
  const std::size_t inner = indented ? outer + 2 : 0;
  const std::size_t perPair = 2 * (kLongestNumber + 2 + inner) + outer + 8;
  Ensure(2 + xy.size() / 2 * perPair + outer + 1 + sizeof(PairPart::text));
  char* at = At();
  *at++ = '[';
  if (!indented) at = PutCompactPairs(at, xy);
  // Runs for the indented layout only. The comma is put before each pair but the first, whereas
  // the compact writer puts one behind each and takes the last back.
  for (std::size_t i = 0; indented && i + 1 < xy.size(); i += 2) {
    if (i > 0) *at++ = ',';
    at = PutLineBreak(at, outer);
    *at++ = '[';
    at = PutNumber(PutLineBreak(at, inner), xy[i]);
    *at++ = ',';
    at = PutNumber(PutLineBreak(at, inner), xy[i + 1]);
    at = PutLineBreak(at, outer);
    *at++ = ']';
  }
  if (indented && !xy.empty()) at = PutLineBreak(at, outer - 2);
  *at++ = ']';
  size_ = static_cast<std::size_t>(at - data_.get());
}

// Writes the quoted string by copying runs of plain ASCII whole and stopping only at bytes that
// need a decision: an escape, a UTF-8 sequence to be checked, or a replacement. The output is thus
// valid UTF-8 whatever bytes come in.
void JsonWriter::AppendString(std::string_view utf8) {
  Raw('"');
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t plain = at;
    while (plain < utf8.size()) {
      const auto byte = static_cast<unsigned char>(utf8[plain]);
      if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\') break;
      ++plain;
    }
    Put(utf8.substr(at, plain - at));
    at = plain;
    if (at == utf8.size()) break;
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) {
      std::array<char, 6> buffer{};
      Put(Escape(static_cast<char>(byte), buffer));
      ++at;
    } else if (const std::size_t length = SequenceLength(utf8, at)) {
      Put(utf8.substr(at, length));
      at += length;
    } else {
      // Only one byte is skipped, so that reading resumes at the next possible start. A three-byte
      // sequence cut off after two bytes therefore gives two replacement characters, and the text
      // behind it is kept.
      Put(kReplacementCharacter);
      ++at;
    }
  }
  Raw('"');
}

}  // namespace wb::cli
