// The field table of the physics record: the one place where simd offsets are written down.
//
// How screens use it:
//   - Name a field by its constant, never by a bare number:
//       WordValueRow(..., ReadSimWord(sim::kCarMass));
//       EditWordField(sim::kCarMass, SimField("carMass").dialogTitle);
//   - Elements of array fields come from the offset functions:
//       ReadSimWord(sim::GearRatio(k)), SimData()[sim::PowerCurve(k)],
//       SimData()[sim::SpeedoPosX(i)], sim::WheelCoord(3).
//   - Labels and dialog titles of a field are in its SimFieldInfo (SimField("carMass").label
//     is "Car mass", .dialogTitle is "Car Mass"); the wheel coordinates, which have a title per
//     element and per key, are in kWheelCoords. Array titles are a prefix the element's row
//     label is appended to ("Ratio for Gear " + GearRowLabel(k)).
//   - Words are read with ReadSimWord and written with WriteSimWord (which sets ModifiedFlag);
//     integers are the same words read as signed (ReadSimInteger); bytes are read and written
//     directly in SimData() (or with WriteSimByte, which sets ModifiedFlag).
// The ranges in kNotInterpretedRanges are never read or written by any screen; the loader and
// saver carry them, like every byte of the record, unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cardata/car_image.h"

namespace wb {

namespace sim {

// Engine, gearbox and core physics.
inline constexpr std::size_t kGearCount = 0;            // byte
inline constexpr std::size_t kCarMass = 2;              // word
inline constexpr std::size_t kBrakingPower = 4;         // word
inline constexpr std::size_t kIdleRpm = 6;              // word
inline constexpr std::size_t kShiftDownRpm = 8;         // word
inline constexpr std::size_t kShiftUpRpm = 10;          // word
inline constexpr std::size_t kMaxRpm = 12;              // word
inline constexpr std::size_t kGearRatio = 14;           // 7 words: "N", then gears 1..6
inline constexpr std::size_t kKnobPosX = 28;            // 7 words, interleaved with kKnobPosY
inline constexpr std::size_t kKnobPosY = 30;            // 7 words
inline constexpr std::size_t kAeroResistance = 56;      // word
inline constexpr std::size_t kPowerCurve = 58;          // 104 bytes, one per 128 rpm
inline constexpr std::size_t kBaseGrip = 164;           // word
inline constexpr std::size_t kSpeedoNeedleColor = 174;  // byte
inline constexpr std::size_t kTachoNeedleColor = 175;   // byte, 0 = the speedo's colour
inline constexpr std::size_t kOversteering = 180;       // word
inline constexpr std::size_t kGripAsphalt = 182;        // word
inline constexpr std::size_t kGripDirt = 184;           // word
inline constexpr std::size_t kGripIce = 186;            // word
inline constexpr std::size_t kGripGrass = 188;          // word
inline constexpr std::size_t kHalfWidth = 200;          // word
inline constexpr std::size_t kCarHeight = 202;          // word
inline constexpr std::size_t kHalfLength = 204;         // word
inline constexpr std::size_t kCollisionRadius = 206;    // word
inline constexpr std::size_t kOnboardHeight = 208;      // word
inline constexpr std::size_t kWheelCoord = 210;         // 12 integers

// Dashboard gauges.
inline constexpr std::size_t kSteeringDots = 234;      // 31 pairs of bytes (X, Y)
inline constexpr std::size_t kSpeedoCenterX = 296;     // word
inline constexpr std::size_t kSpeedoCenterY = 298;     // word; 0 = digital speedometer
inline constexpr std::size_t kSpeedoPosCount = 300;    // word; "+"/"-" change the low byte
inline constexpr std::size_t kSpeedoPos = 302;         // 104 pairs of bytes (X, Y)
inline constexpr std::size_t kRevMeterCenterX = 510;   // word
inline constexpr std::size_t kRevMeterCenterY = 512;   // word
inline constexpr std::size_t kRevMeterPosCount = 514;  // word; "+"/"-" change the low byte
inline constexpr std::size_t kRevMeterPos = 516;       // 128 pairs of bytes (X, Y)

// Element counts of the array fields.
inline constexpr std::size_t kGearRows = 7;  // "N" and gears 1..6
inline constexpr std::size_t kMaxGears = 6;
inline constexpr std::size_t kPowerCurvePoints = 104;
inline constexpr std::size_t kWheelCoordCount = 12;
inline constexpr std::size_t kSteeringDotCount = 31;
inline constexpr std::size_t kSpeedoPositions = 104;
inline constexpr std::size_t kRevMeterPositions = 128;

// Offsets of array elements. An index outside the array is a fatal check.
std::size_t GearRatio(std::size_t k);  // k = 0 ("N") .. 6
std::size_t KnobPosX(std::size_t k);
std::size_t KnobPosY(std::size_t k);
std::size_t PowerCurve(std::size_t k);    // k = 0..103
std::size_t WheelCoord(std::size_t k);    // k = 0..11, in kWheelCoords order
std::size_t SteeringDotX(std::size_t i);  // i = 0 (centre) .. 30 (maximum)
std::size_t SteeringDotY(std::size_t i);
std::size_t SpeedoPosX(std::size_t i);  // i = 0..103, for 2.5 * i mph
std::size_t SpeedoPosY(std::size_t i);
std::size_t RevMeterPosX(std::size_t i);  // i = 0..127, for 128 * i rpm
std::size_t RevMeterPosY(std::size_t i);

}  // namespace sim

enum class FieldType : uint8_t {
  kByte,      // unsigned 8-bit
  kWord,      // unsigned 16-bit, little-endian
  kInteger,   // signed 16-bit two's complement, little-endian
  kBytePair,  // two bytes, X then Y
};

enum class FieldScreen : uint8_t { kEngine, kGears, kMisc, kGfx };

struct SimFieldInfo {
  std::string_view name;  // the field's name, e.g. "carMass"
  std::size_t offset;     // simd offset of the field or of its first element
  FieldType type;
  std::size_t count;   // elements; 1 for a single value
  std::size_t stride;  // bytes from one element to the next
  FieldScreen screen;
  std::string_view label;        // what the screen shows beside it ("" where it has none)
  std::string_view dialogTitle;  // edit dialog title (prefix for arrays); "" if no dialog
  std::string_view secondTitle;  // the Y title of a pair field, else ""

  constexpr std::size_t Width() const { return type == FieldType::kByte ? 1 : 2; }
  constexpr bool IsSigned() const { return type == FieldType::kInteger; }
  constexpr std::size_t End() const { return offset + (count - 1) * stride + Width(); }
  // Offset of element k; k beyond the array is a fatal check.
  std::size_t ElementOffset(std::size_t k) const;
};

// Every field the editor interprets, in offset order.
inline constexpr auto kSimFields = std::to_array<SimFieldInfo>({
    // clang-format off
    {"gearCount", sim::kGearCount, FieldType::kByte, 1, 1, FieldScreen::kGears, "Number of gears:", "", ""},
    {"carMass", sim::kCarMass, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Car mass", "Car Mass", ""},
    {"brakingPower", sim::kBrakingPower, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Braking power", "Braking Power", ""},
    {"idleRpm", sim::kIdleRpm, FieldType::kWord, 1, 2, FieldScreen::kEngine, "Idle", "RPM (idle)", ""},
    {"shiftDownRpm", sim::kShiftDownRpm, FieldType::kWord, 1, 2, FieldScreen::kEngine, "Shift down", "RPM (shift down)", ""},
    {"shiftUpRpm", sim::kShiftUpRpm, FieldType::kWord, 1, 2, FieldScreen::kEngine, "Shift up", "RPM (shift up)", ""},
    {"maxRpm", sim::kMaxRpm, FieldType::kWord, 1, 2, FieldScreen::kEngine, "Maximum", "RPM (maximum)", ""},
    {"gearRatio", sim::kGearRatio, FieldType::kWord, sim::kGearRows, 2, FieldScreen::kGears, "Ratio", "Ratio for Gear ", ""},
    {"knobPosX", sim::kKnobPosX, FieldType::kWord, sim::kGearRows, 4, FieldScreen::kGears, "Pos-X", "Shifting Knob X for Gear ", ""},
    {"knobPosY", sim::kKnobPosY, FieldType::kWord, sim::kGearRows, 4, FieldScreen::kGears, "Pos-Y", "Shifting Knob Y for Gear ", ""},
    {"aeroResistance", sim::kAeroResistance, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Aerodyn. resist.", "Aerodynamic Resistance", ""},
    {"powerCurve", sim::kPowerCurve, FieldType::kByte, sim::kPowerCurvePoints, 1, FieldScreen::kEngine, "Power Curve", "", ""},
    {"baseGrip", sim::kBaseGrip, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Base grip", "Base Grip", ""},
    {"speedoNeedleColor", sim::kSpeedoNeedleColor, FieldType::kByte, 1, 1, FieldScreen::kMisc, "Speedo needle color", "Speedo Needle Color", ""},
    {"tachoNeedleColor", sim::kTachoNeedleColor, FieldType::kByte, 1, 1, FieldScreen::kMisc, "Tacho needle color", "Tacho Needle Color (0 = speedo color)", ""},
    {"oversteering", sim::kOversteering, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Oversteering", "Oversteering", ""},
    {"gripAsphalt", sim::kGripAsphalt, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Asphalt modifier", "Grip Modifier for Asphalt", ""},
    {"gripDirt", sim::kGripDirt, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Dirt modifier", "Grip Modifier for Dirt", ""},
    {"gripIce", sim::kGripIce, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Ice modifier", "Grip Modifier for Ice", ""},
    {"gripGrass", sim::kGripGrass, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Grass modifier", "Grip Modifier for Grass", ""},
    {"halfWidth", sim::kHalfWidth, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Width (half)", "Width (half)", ""},
    {"carHeight", sim::kCarHeight, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Height", "Height", ""},
    {"halfLength", sim::kHalfLength, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Length (half)", "Length (half)", ""},
    {"collisionRadius", sim::kCollisionRadius, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Colision radius", "Colision Radius", ""},
    {"onboardHeight", sim::kOnboardHeight, FieldType::kWord, 1, 2, FieldScreen::kMisc, "Onboard car height", "Onboard Car Height", ""},
    {"wheelCoord", sim::kWheelCoord, FieldType::kInteger, sim::kWheelCoordCount, 2, FieldScreen::kMisc, "Wheel Coordinates", "", ""},
    {"steeringDots", sim::kSteeringDots, FieldType::kBytePair, sim::kSteeringDotCount, 2, FieldScreen::kGfx, "Steering Wheel Dots", "Position Coordinate X", "Position Coordinate Y"},
    {"speedoCenterX", sim::kSpeedoCenterX, FieldType::kWord, 1, 2, FieldScreen::kGfx, "Center", "Center Coordinate X", ""},
    {"speedoCenterY", sim::kSpeedoCenterY, FieldType::kWord, 1, 2, FieldScreen::kGfx, "Center", "Center Coordinate Y", ""},
    {"speedoPosCount", sim::kSpeedoPosCount, FieldType::kWord, 1, 2, FieldScreen::kGfx, "Number of positions:", "", ""},
    {"speedoPos", sim::kSpeedoPos, FieldType::kBytePair, sim::kSpeedoPositions, 2, FieldScreen::kGfx, "Analog Speedometer", "Position Coordinate X", "Position Coordinate Y"},
    {"revMeterCenterX", sim::kRevMeterCenterX, FieldType::kWord, 1, 2, FieldScreen::kGfx, "Center", "Center Coordinate X", ""},
    {"revMeterCenterY", sim::kRevMeterCenterY, FieldType::kWord, 1, 2, FieldScreen::kGfx, "Center", "Center Coordinate Y", ""},
    {"revMeterPosCount", sim::kRevMeterPosCount, FieldType::kWord, 1, 2, FieldScreen::kGfx, "Number of positions:", "", ""},
    {"revMeterPos", sim::kRevMeterPos, FieldType::kBytePair, sim::kRevMeterPositions, 2, FieldScreen::kGfx, "Rev Meter", "Position Coordinate X", "Position Coordinate Y"},
    // clang-format on
});

// The field with this name; an unknown name is a fatal check (a typo in a screen).
const SimFieldInfo& SimField(std::string_view name);
// The field whose bytes include this simd offset, if any.
std::optional<SimFieldInfo> FieldCovering(std::size_t offset);

// The byte ranges (first, last, inclusive) that no screen reads or writes.
struct SimRange {
  std::size_t first;
  std::size_t last;
};
inline constexpr std::array<SimRange, 6> kNotInterpretedRanges = {
    {{1, 1}, {162, 163}, {166, 173}, {176, 179}, {190, 199}, {772, 775}}};
// The high bytes of the two position counts, which "+" and "-" leave as loaded.
inline constexpr std::array<std::size_t, 2> kCountHighBytes = {sim::kSpeedoPosCount + 1,
                                                               sim::kRevMeterPosCount + 1};

// The twelve wheel coordinates, in record order, with their Misc rows and dialog titles.
struct WheelCoordInfo {
  std::size_t offset;
  std::string_view wheel;  // the Misc row label, "Front Left:" ...
  char axis;               // 'X', 'Y' or 'Z'
  std::string_view enterTitle;
  std::string_view insTitle;  // the "CAR1 relative value" dialog (units of 64)
  bool negated;               // edited with the sign inverted
};
inline constexpr auto kWheelCoords = std::to_array<WheelCoordInfo>({
    // clang-format off
    {sim::kWheelCoord + 0, "Front Left:", 'X', "Front Left X (negative convertion)", "Front Left X (CAR1 relative value)", true},
    {sim::kWheelCoord + 2, "Front Left:", 'Y', "Front Left Y", "Front Left Y (CAR1 relative value)", false},
    {sim::kWheelCoord + 4, "Front Left:", 'Z', "Front Left Z", "Front Left Z (CAR1 relative value)", false},
    {sim::kWheelCoord + 6, "Front Right:", 'X', "Front Right X", "Front Right X (CAR1 relative value)", false},
    {sim::kWheelCoord + 8, "Front Right:", 'Y', "Front Right Y", "Front Right Y (CAR1 relative value)", false},
    {sim::kWheelCoord + 10, "Front Right:", 'Z', "Front Right Z", "Front Right Z (CAR1 relative value)", false},
    {sim::kWheelCoord + 12, "Rear Right:", 'X', "Rear Right X", "Rear Right X (CAR1 relative value)", false},
    {sim::kWheelCoord + 14, "Rear Right:", 'Y', "Rear Right Y", "Rear Right Y (CAR1 relative value)", false},
    {sim::kWheelCoord + 16, "Rear Right:", 'Z', "Rear Right Z (negative convertion)", "Rear Right Z (CAR1 relative value)", true},
    {sim::kWheelCoord + 18, "Rear Left:", 'X', "Rear Left X (negative convertion)", "Rear Left X (CAR1 relative value)", true},
    {sim::kWheelCoord + 20, "Rear Left:", 'Y', "Rear Left Y", "Rear Left Y (CAR1 relative value)", false},
    {sim::kWheelCoord + 22, "Rear Left:", 'Z', "Rear Left Z (negative convertion)", "Rear Left Z (CAR1 relative value)", true},
    // clang-format on
});
// The wheel coordinates each Misc row shows, by wheel (front left, front right, rear right,
// rear left) and axis (X, Y, Z): kWheelCoords[3 * wheel + axis].
inline constexpr std::size_t kWheelCount = 4;

// Row labels of the Gears table: "N" for k = 0, then "1" .. "6".
std::string_view GearRowLabel(std::size_t k);

}  // namespace wb
