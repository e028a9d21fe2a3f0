// JSON written as it goes, straight into a text buffer: no tree is built, so a car's object
// costs what its characters cost. Compact ({"a":1,"b":[1,2]}, one object a line) or indented
// by two spaces, one member or element a line, as people read it and version control diffs
// it. Numbers are written the same on every platform and in every locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wb::cli {

class JsonWriter {
 public:
  enum class Layout : uint8_t { kCompact, kIndented };

  // Appends to out, which the caller empties and writes out as it likes.
  explicit JsonWriter(std::string& out, Layout layout = Layout::kCompact)
      : out_(out), layout_(layout) {}

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The next member's name; its value follows.
  void Key(std::string_view name);

  void Number(int64_t value);
  // A number given in hundredths, written with two decimals: 251 as 2.51.
  void Hundredths(int64_t value);
  void Bool(bool value);
  void Null();
  // A UTF-8 text; an ill-formed byte becomes U+FFFD, so that the output stays JSON.
  void String(std::string_view utf8);

  // Key and value at once.
  void Member(std::string_view name, int64_t value) {
    Key(name);
    Number(value);
  }
  void Member(std::string_view name, std::string_view text) {
    Key(name);
    String(text);
  }

 private:
  struct Level {
    bool array = false;
    bool empty = true;
  };
  // Before a value: the comma and line break an array element needs.
  void BeforeValue();
  void NewLine();
  void Open(char bracket, bool array);
  void Close(char bracket);
  void AppendString(std::string_view utf8);

  std::string& out_;
  Layout layout_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

}  // namespace wb::cli
