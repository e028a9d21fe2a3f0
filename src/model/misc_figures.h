// The figures derived from the open car's mass, dimensions, wheel positions and grip: the
// wheel balance check, the real-world approximation in pounds, kilograms, inches and
// millimetres, and the summaries in units of the game's CAR1 body shape. Every figure is a
// number with the wrap-around the editor has always shown; the text helpers at the end give
// the editor's way of writing them, for the Misc screen and any other reader of a car.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wb {

// Wheel coordinates are in 1/64 of a CAR1 unit.
inline constexpr uint16_t kWheelUnitsPerCar1Unit = 64;

// True when the four X coordinates and the four Z coordinates each add up to 0 (modulo
// 65536) and every Y coordinate is 0. A failed check is only a warning.
bool WheelCoordsValid();

// One line of the real-world approximation: two numbers, each the low 16 bits of its result.
struct RealSpecLine {
  std::string_view label;  // "Mass", "Width", ...
  uint16_t first = 0;
  std::string_view firstUnit;  // "lb" or "in"
  uint16_t second = 0;
  std::string_view secondUnit;  // "kg" or "mm"
  bool operator==(const RealSpecLine&) const = default;
};

// Mass, Width, Height, Length and Wheelbase, in that order.
inline constexpr std::size_t kRealSpecLines = 5;
using RealSpecs = std::array<RealSpecLine, kRealSpecLines>;

// The conversion constants: K is the single-precision 205/1024, S the share of the body
// length or width that counts, M the millimetres per foot in extended precision, D the
// wheel coordinate units per CAR1 unit and T the inches per foot.
inline constexpr float kSpecsK = 0.2001953125f;
inline constexpr long double kSpecsS = 0.75L;
inline constexpr long double kSpecsM = 304.8L;
inline constexpr long double kSpecsD = 64.0L;
inline constexpr long double kSpecsT = 12.0L;

// Integer products are taken modulo 65536 before they become reals; the real products are
// formed left to right in extended precision and rounded with halves going to the even
// neighbour. The mass line is integer arithmetic only; the wheelbase is front-left Z minus
// rear-left Z, modulo 65536.
RealSpecs ComputeRealSpecs();

// The Car Dimensions Summary in CAR1 units, each modulo 65536: halfWidth * 2, carHeight,
// halfLength * 2.
struct DimensionSummary {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t length = 0;
  bool operator==(const DimensionSummary&) const = default;
};
DimensionSummary ComputeDimensionSummary();

// A wheel coordinate in CAR1 units with its sign convention: the X of the two left wheels
// and the Z of the two rear wheels are negative in use, so they are shown by the CAR1 value of
// their 16-bit negation after a "-". The value is the 16-bit pattern shifted right by 6
// without sign (0..1023).
struct Car1Coordinate {
  uint16_t value = 0;
  bool negative = false;
  bool operator==(const Car1Coordinate&) const = default;
};

// By wheel (front left, front right, rear right, rear left) and axis (X, Y, Z).
using WheelsSummary = std::array<std::array<Car1Coordinate, 3>, 4>;
WheelsSummary ComputeWheelsSummary();

// baseGrip, then the grip on asphalt, dirt, ice and grass: baseGrip * modifier / 256, both
// words unsigned, multiplied and divided in signed 32-bit arithmetic (a product above 2^31
// wraps to a negative number, and the quotient is truncated toward zero), low 16 bits.
inline constexpr std::size_t kGripSummaryLines = 5;
using GripSummary = std::array<uint16_t, kGripSummaryLines>;
GripSummary ComputeGripSummary();
// What each line of the grip summary is labelled.
inline constexpr std::array<std::string_view, kGripSummaryLines> kGripSummaryLabels = {
    "Base grip", "Asphalt", "Dirt", "Ice", "Grass"};

// One real-world line as the editor writes it: "  108in / 2746mm".
std::string RealSpecText(const RealSpecLine& line);
// A CAR1 figure as the editor writes it: the low 8 bits in 3 cells, after a "-" when the
// coordinate is negative by convention ("- 36").
std::string Car1Text(uint16_t value);
std::string Car1Text(const Car1Coordinate& coordinate);

}  // namespace wb
