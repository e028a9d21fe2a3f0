#include "cli/json_writer.h"

#include <charconv>

#include "shell/fatal.h"

namespace wb::cli {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

void AppendEscaped(std::string& out, char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(c);
  out += "\\u00";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The length of the well-formed UTF-8 sequence at text[at], or 0 when it is ill-formed.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const auto continuation = [&](std::size_t i) {
    return at + i < text.size() && (byte(i) & 0xC0) == 0x80;
  };
  const unsigned char lead = byte(0);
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

void JsonWriter::NewLine() {
  out_ += '\n';
  out_.append(2 * levels_.size(), ' ');
}

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  FatalCheck(level.array, "A JSON member without a key");
  if (!level.empty) out_ += ',';
  level.empty = false;
  if (layout_ == Layout::kIndented) NewLine();
}

void JsonWriter::Open(char bracket, bool array) {
  BeforeValue();
  out_ += bracket;
  levels_.push_back({array, true});
}

void JsonWriter::Close(char bracket) {
  FatalCheck(!levels_.empty() && !afterKey_, "An unbalanced JSON bracket");
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (layout_ == Layout::kIndented && !empty) NewLine();
  out_ += bracket;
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
  FatalCheck(!levels_.empty() && !levels_.back().array && !afterKey_, "A JSON key out of place");
  Level& level = levels_.back();
  if (!level.empty) out_ += ',';
  level.empty = false;
  if (layout_ == Layout::kIndented) NewLine();
  AppendString(name);
  out_ += layout_ == Layout::kIndented ? ": " : ":";
  afterKey_ = true;
}

void JsonWriter::Number(int64_t value) {
  BeforeValue();
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out_.append(digits, end);
}

void JsonWriter::Hundredths(int64_t value) {
  BeforeValue();
  if (value < 0) out_ += '-';
  const uint64_t size = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, size / 100);
  out_.append(digits, end);
  out_ += '.';
  out_ += static_cast<char>('0' + size % 100 / 10);
  out_ += static_cast<char>('0' + size % 10);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  AppendString(utf8);
}

void JsonWriter::AppendString(std::string_view utf8) {
  out_ += '"';
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\') {
      out_ += static_cast<char>(byte);
      ++at;
    } else if (byte < 0x80) {
      AppendEscaped(out_, static_cast<char>(byte));
      ++at;
    } else if (const std::size_t length = SequenceLength(utf8, at)) {
      out_.append(utf8.substr(at, length));
      at += length;
    } else {
      out_ += kReplacementCharacter;
      ++at;
    }
  }
  out_ += '"';
}

}  // namespace wb::cli
