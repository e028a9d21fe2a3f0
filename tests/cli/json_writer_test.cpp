// The JSON writer's arrays written at once: what BeginArray, a value each and EndArray write,
// in both layouts, for the numbers of the table the small ones come from and around it.
#include "cli/json_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <span>
#include <string>
#include <vector>

namespace wb::cli {
namespace {

std::string ElementByElement(const std::vector<int32_t>& values, bool pairs,
                             JsonWriter::Layout layout) {
  JsonWriter json(layout);
  json.BeginArray();
  for (std::size_t i = 0; i < values.size(); i += pairs ? 2 : 1) {
    if (!pairs) {
      json.Number(values[i]);
      continue;
    }
    json.BeginArray();
    json.Number(values[i]);
    json.Number(values[i + 1]);
    json.EndArray();
  }
  json.EndArray();
  return std::string(json.Text());
}

std::string AtOnce(const std::vector<int32_t>& values, bool pairs, JsonWriter::Layout layout) {
  JsonWriter json(layout);
  // Inside an object, so that the indented layout has a depth to indent from.
  json.BeginObject();
  json.Key("a");
  pairs ? json.PairArray(values) : json.NumberArray(values);
  json.EndObject();
  const std::string text(json.Text());
  const std::string prefix = layout == JsonWriter::Layout::kCompact ? "{\"a\":" : "{\n  \"a\": ";
  EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
  return text.substr(prefix.size(), text.size() - prefix.size() - (text.ends_with("\n}") ? 2 : 1));
}

// A record's pairs, a byte each.
std::string BytePairs(const std::vector<uint8_t>& bytes, JsonWriter::Layout layout) {
  JsonWriter json(layout);
  json.PairArray(std::span<const uint8_t>(bytes));
  return std::string(json.Text());
}

std::string Reindented(std::string text) {
  // The array inside the object is indented by two more spaces.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\n') out += "  ";
  }
  return out;
}

TEST(JsonWriterTest, ArraysAtOnceAreTheArraysElementByElement) {
  std::vector<int32_t> every;
  for (int32_t n = -3; n < 1003; ++n) every.push_back(n);
  const std::vector<std::vector<int32_t>> cases = {
      {},
      {0, 0},
      {9, 10, 99, 100},
      {255, 256, 256, 255, 0, 255},
      {999, 1000, -1, 65535},
      {INT32_MIN, INT32_MAX, 7, 77},
      every,
  };
  for (const auto layout : {JsonWriter::Layout::kCompact, JsonWriter::Layout::kIndented}) {
    const bool indented = layout == JsonWriter::Layout::kIndented;
    for (const std::vector<int32_t>& values : cases) {
      for (const bool pairs : {false, true}) {
        std::string expected = ElementByElement(values, pairs, layout);
        if (indented) expected = Reindented(expected);
        EXPECT_EQ(AtOnce(values, pairs, layout), expected)
            << (pairs ? "pairs" : "numbers") << ", " << values.size() << " values"
            << (indented ? ", indented" : "");
      }
    }
  }
}

TEST(JsonWriterTest, PairsOfBytesAreThePairsOfTheirNumbers) {
  std::vector<uint8_t> bytes;
  std::vector<int32_t> numbers;
  for (int n = 0; n < 256; ++n) {
    bytes.insert(bytes.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(255 - n)});
    numbers.insert(numbers.end(), {n, 255 - n});
  }
  for (const auto layout : {JsonWriter::Layout::kCompact, JsonWriter::Layout::kIndented}) {
    EXPECT_EQ(BytePairs(bytes, layout), ElementByElement(numbers, true, layout));
    EXPECT_EQ(BytePairs({}, layout), "[]");
  }
}

}  // namespace
}  // namespace wb::cli
