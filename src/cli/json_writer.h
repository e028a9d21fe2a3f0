// JSON written as it goes, straight into a text buffer: no tree is built, so a car's object
// costs what its characters cost. Compact ({"a":1,"b":[1,2]}, one object a line) or indented
// by two spaces, one member or element a line, as people read it and version control diffs
// it. Numbers are written the same on every platform and in every locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wb::cli {

// Appends a number in decimal, as the JSON writer writes it: quickly for the small ones.
void AppendDecimal(std::string& out, int64_t value);
// A number in hundredths with two decimals, as the writer writes it: 251 as "2.51".
std::string HundredthsText(int64_t value);

class JsonWriter {
 public:
  enum class Layout : uint8_t { kCompact, kIndented };

  // One writer may write one value after another (a car a line); Text() holds what was
  // written since the last Clear().
  explicit JsonWriter(Layout layout = Layout::kCompact) : layout_(layout) {}

  std::string_view Text() const { return {data_.get(), size_}; }
  void Clear() { size_ = 0; }
  // A character between values, such as the line break after each car.
  void Raw(char c) {
    Ensure(1);
    data_[size_++] = c;
  }

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The next member's name, a plain word of the program's own (it is not escaped); its value
  // follows.
  void Key(std::string_view name);

  void Number(int64_t value);
  // A number given in hundredths, written with two decimals: 251 as 2.51.
  void Hundredths(int64_t value);
  void Bool(bool value);
  void Null();
  // A UTF-8 text; an ill-formed byte becomes U+FFFD, so that the output stays JSON.
  void String(std::string_view utf8);

  // Arrays of numbers written at once, as BeginArray, a Number each and EndArray would write
  // them: [1, 2, 3], and [[x0, y0], [x1, y1], ...] from the pairs' numbers in turn.
  void NumberArray(std::span<const int32_t> values);
  void PairArray(std::span<const int32_t> xy);
  // The same from bytes, x and y in turn, as a record holds its pairs.
  void PairArray(std::span<const uint8_t> xy);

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
  // Makes room for `bytes` more characters; At() is where the next one goes.
  void Ensure(std::size_t bytes) {
    if (size_ + bytes > capacity_) Grow(bytes);
  }
  void Grow(std::size_t bytes);
  char* At() { return data_.get() + size_; }
  void Put(std::string_view text);
  // Before a value: the comma and line break an array element needs.
  void BeforeValue();
  void NewLine();
  void Open(char bracket, bool array);
  void Close(char bracket);
  void AppendString(std::string_view utf8);
  template <typename Integer>
  void PairArrayOf(std::span<const Integer> xy);
  std::size_t Indent() const { return layout_ == Layout::kIndented ? 2 * levels_.size() : 0; }

  Layout layout_;
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

}  // namespace wb::cli
