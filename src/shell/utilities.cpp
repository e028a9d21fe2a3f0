/*
 * Stateless helpers for text layout, clamped and rounded arithmetic, and letter case. The
 * fixed-width formatters share FormatRightAligned, which fills digits from the right. TenToThe
 * passes its argument through FatalCheck, which throws on a bad one, before it indexes its table.
 */
#include "shell/utilities.h"

#include <cmath>

#include "shell/fatal.h"

namespace wb {
namespace {

// Fills `width` cells from the right; the units digit is always written, higher digits
// become spaces once the remaining value is 0.
std::string FormatRightAligned(unsigned value, int width) {
  std::string text(static_cast<std::size_t>(width), ' ');
  for (int position = width - 1; position >= 0; --position) {
    // With width 5, 42 becomes three spaces and "42", and 0 becomes four spaces and "0". Digits
    // beyond the width would be dropped, but 65535 and 255 just fit the widths 5 and 3 used below.
    if (position == width - 1 || value != 0) {
      text[static_cast<std::size_t>(position)] = static_cast<char>('0' + value % 10);
    }
    value /= 10;
  }
  return text;
}

}  // namespace

std::string Cut255(std::string text) {
  // The start is kept, so an overlong FatalSecondLine loses its closing full stop first.
  if (text.size() > kMaxStringLength) text.resize(kMaxStringLength);
  return text;
}

std::string PadLeft(std::string text, std::size_t cells) {
  if (text.size() < cells) text.insert(0, cells - text.size(), ' ');
  return text;
}

uint64_t SquareRootRoundedDown(uint64_t value) {
  auto root = static_cast<uint64_t>(std::sqrt(static_cast<double>(value)));
  while (root > 0 && root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  return root;
}

std::string FormatWord5(uint16_t value) {
  return FormatRightAligned(value, 5);
}
std::string FormatByte3(uint8_t value) {
  return FormatRightAligned(value, 3);
}

void SatAddByte(uint8_t& x, uint8_t d) {
  // The limit is compared before adding, so the sum cannot wrap: 250 plus 10 meets 250 >= 245 and
  // gives 255.
  x = (x >= 255 - d) ? uint8_t{255} : static_cast<uint8_t>(x + d);
}
void SatSubByte(uint8_t& x, uint8_t d) {
  x = (x > d) ? static_cast<uint8_t>(x - d) : uint8_t{0};
}
void SatAddWord(uint16_t& x, uint16_t d) {
  x = (x >= 65535 - d) ? uint16_t{65535} : static_cast<uint16_t>(x + d);
}
void SatSubWord(uint16_t& x, uint16_t d) {
  x = (x > d) ? static_cast<uint16_t>(x - d) : uint16_t{0};
}

int16_t MinInt(int16_t a, int16_t b) {
  return a < b ? a : b;
}
int16_t MaxInt(int16_t a, int16_t b) {
  return a > b ? a : b;
}

int16_t TenToThe(int16_t p) {
  FatalCheck(p >= 0, "Invalid use of TenToThe (p too small)");
  // 10000 is the largest power of ten an int16_t holds.
  FatalCheck(p <= 4, "Invalid use of TenToThe (p too large)");
  static constexpr int16_t kPowers[] = {1, 10, 100, 1000, 10000};
  return kPowers[p];
}

long double RoundHalfEven(long double x) {
  const long double below = std::floor(x);
  const long double fraction = x - below;
  if (fraction > 0.5L) return below + 1;
  if (fraction < 0.5L) return below;
  // Exactly halfway, the even neighbour wins: 2.5 gives 2, 3.5 gives 4, and -2.5, whose floor is
  // -3, gives -2.
  return std::fmod(below, 2.0L) == 0 ? below : below + 1;
}

double Power(double base, double exponent) {
  const long double result =
      std::exp(static_cast<long double>(exponent) * std::log(static_cast<long double>(base)));
  return static_cast<double>(result);
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string FoundNameText(std::string_view foundName) {
  std::string text(foundName);
  // The terminator counts in the string's size, so the result is one longer than the name.
  text.push_back('\0');
  return text;
}

}  // namespace wb
