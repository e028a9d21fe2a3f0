#include "model/misc_figures.h"

#include <array>
#include <bit>
#include <optional>
#include <utility>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "shell/utilities.h"

namespace wb {
namespace {

static_assert(std::bit_cast<uint32_t>(kSpecsK) == 0x3E4D0000u,
              "K is the single-precision value the approximation has always used");

constexpr std::size_t kAxes = 3;
constexpr std::size_t kAxisX = 0;
constexpr std::size_t kAxisY = 1;
constexpr std::size_t kAxisZ = 2;
constexpr std::size_t kFrontLeft = 0;
constexpr std::size_t kRearLeft = 3;

uint16_t Coordinate(std::size_t wheel, std::size_t axis) {
  return ReadSimWord(sim::WheelCoord(kAxes * wheel + axis));
}

bool NegativeByConvention(std::size_t wheel, std::size_t axis) {
  return kWheelCoords[kAxes * wheel + axis].negated;
}

// An unsigned 16-bit product: the product modulo 65536.
uint16_t Product16(uint16_t value, uint32_t factor) {
  return static_cast<uint16_t>(value * factor);
}

// A real result rounded (halves to even), then its low 16 bits. The approximation's reals
// are never negative and stay far below 2^63, so RoundHalfEven's steps can be taken in
// integers, each exact and the same: the truncation is the floor, the fraction is x less it,
// and the floor is even when its lowest bit is 0. That spares the calls of the library's
// floor and remainder of extended precision, most of the time these figures took.
uint16_t Rounded16(long double x) {
  const auto below = static_cast<int64_t>(x);
  const long double fraction = x - static_cast<long double>(below);
  const bool up = fraction > 0.5L || (fraction == 0.5L && (below & 1) != 0);
  return static_cast<uint16_t>(below + (up ? 1 : 0));
}

constexpr long double K() {
  return static_cast<long double>(kSpecsK);
}

// Width and length: a half dimension doubled, in inches and millimetres, of which S counts.
RealSpecLine BodyLine(std::string_view label, uint16_t half) {
  return {label, Rounded16(Product16(half, 2 * 12) * K() * kSpecsS), "in",
          Rounded16(Product16(half, 2) * kSpecsM * K() * kSpecsS), "mm"};
}

RealSpecLine HeightLine(uint16_t height) {
  return {"Height", Rounded16(Product16(height, 12) * K()), "in", Rounded16(height * kSpecsM * K()),
          "mm"};
}

RealSpecLine WheelbaseLine(uint16_t w) {
  return {"Wheelbase", Rounded16(w / kSpecsD * kSpecsT * K() * kSpecsS), "in",
          Rounded16(w / kSpecsD * kSpecsM * K() * kSpecsS), "mm"};
}

}  // namespace

bool WheelCoordsValid() {
  uint16_t sumX = 0;
  uint16_t sumZ = 0;
  bool everyYIsZero = true;
  for (std::size_t wheel = 0; wheel < kWheelCount; ++wheel) {
    sumX = static_cast<uint16_t>(sumX + Coordinate(wheel, kAxisX));
    sumZ = static_cast<uint16_t>(sumZ + Coordinate(wheel, kAxisZ));
    everyYIsZero = everyYIsZero && Coordinate(wheel, kAxisY) == 0;
  }
  return sumX == 0 && everyYIsZero && sumZ == 0;
}

namespace {

// Every word of the record the real figures read.
using RealSpecInputs = std::array<uint16_t, 6>;

RealSpecInputs ReadRealSpecInputs() {
  return {ReadSimWord(sim::kCarMass),     ReadSimWord(sim::kHalfWidth),
          ReadSimWord(sim::kCarHeight),   ReadSimWord(sim::kHalfLength),
          Coordinate(kFrontLeft, kAxisZ), Coordinate(kRearLeft, kAxisZ)};
}

RealSpecs RealSpecsOf(const RealSpecInputs& in) {
  const auto wheelbase = static_cast<uint16_t>(in[4] - in[5]);
  return {{
      {"Mass", Product16(in[0], 104), "lb", Product16(in[0], 47), "kg"},
      BodyLine("Width", in[1]),
      HeightLine(in[2]),
      BodyLine("Length", in[3]),
      WheelbaseLine(wheelbase),
  }};
}

}  // namespace

// The figures of the last inputs asked for: the Misc screen draws them on every full redraw,
// and the extended-precision products and roundings cost more than comparing six words. They
// depend on nothing else, so whatever changed the record (an edit, an undo, another car) is
// seen as soon as one of the words differs.
RealSpecs ComputeRealSpecs() {
  static std::optional<std::pair<RealSpecInputs, RealSpecs>> last;
  const RealSpecInputs inputs = ReadRealSpecInputs();
  if (!last || last->first != inputs) last.emplace(inputs, RealSpecsOf(inputs));
  return last->second;
}

DimensionSummary ComputeDimensionSummary() {
  return {Product16(ReadSimWord(sim::kHalfWidth), 2), ReadSimWord(sim::kCarHeight),
          Product16(ReadSimWord(sim::kHalfLength), 2)};
}

WheelsSummary ComputeWheelsSummary() {
  WheelsSummary summary{};
  for (std::size_t wheel = 0; wheel < kWheelCount; ++wheel) {
    for (std::size_t axis = 0; axis < kAxes; ++axis) {
      const bool negative = NegativeByConvention(wheel, axis);
      uint16_t pattern = Coordinate(wheel, axis);
      if (negative) pattern = static_cast<uint16_t>(0u - pattern);
      summary[wheel][axis] = {static_cast<uint16_t>(pattern >> 6), negative};
    }
  }
  return summary;
}

GripSummary ComputeGripSummary() {
  const uint16_t base = ReadSimWord(sim::kBaseGrip);
  GripSummary summary{base};
  constexpr std::array<std::size_t, 4> kModifiers = {sim::kGripAsphalt, sim::kGripDirt,
                                                     sim::kGripIce, sim::kGripGrass};
  for (std::size_t i = 0; i < kModifiers.size(); ++i) {
    // The product of two words can pass 2^31; as a signed 32-bit number it is then negative.
    const auto product =
        static_cast<int32_t>(static_cast<uint32_t>(base) * ReadSimWord(kModifiers[i]));
    summary[i + 1] = static_cast<uint16_t>(product / 256);
  }
  return summary;
}

std::string RealSpecText(const RealSpecLine& line) {
  return FormatWord5(line.first) + std::string(line.firstUnit) + " /" + FormatWord5(line.second) +
         std::string(line.secondUnit);
}

std::string Car1Text(uint16_t value) {
  return FormatByte3(static_cast<uint8_t>(value));
}

std::string Car1Text(const Car1Coordinate& coordinate) {
  std::string text = coordinate.negative ? "-" : "";
  return text += Car1Text(coordinate.value);
}

}  // namespace wb
