// Small stateless helpers shared by every screen: number texts, saturating arithmetic on
// 8- and 16-bit unsigned values, powers of ten, upper case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wb {

// Strings are at most 255 characters, as in the file formats; longer results are cut.
inline constexpr std::size_t kMaxStringLength = 255;
std::string Cut255(std::string text);

// A word right-aligned in 5 cells, leading zeros as spaces ("    0", " 1005", "65535").
std::string FormatWord5(uint16_t value);
// A byte right-aligned in 3 cells.
std::string FormatByte3(uint8_t value);
// The text padded with spaces on the left to `cells` cells; a longer text is kept whole.
std::string PadLeft(std::string text, std::size_t cells);

// The whole square root, rounded down, exactly: the double's root corrected by the squares.
uint64_t SquareRootRoundedDown(uint64_t value);

void SatAddByte(uint8_t& x, uint8_t d);
void SatSubByte(uint8_t& x, uint8_t d);
void SatAddWord(uint16_t& x, uint16_t d);
void SatSubWord(uint16_t& x, uint16_t d);

int16_t MinInt(int16_t a, int16_t b);
int16_t MaxInt(int16_t a, int16_t b);

// 10^p for p = 0..4; any other p is a fatal check.
int16_t TenToThe(int16_t p);

// The nearest integer, halves going to the even neighbour (whatever the FPU's rounding mode).
long double RoundHalfEven(long double x);

// exp(exponent * ln(base)) in extended precision; base > 0.
double Power(double base, double exponent);

// a..z to capitals; every other byte unchanged.
std::string UpperCase(std::string_view text);

// The characters of a found file name as a zero-terminated text (for extension searches).
std::string FoundNameText(std::string_view foundName);

}  // namespace wb
