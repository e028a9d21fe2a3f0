// The figures the editor's screens derive from a car (power, speeds per gear, the real-world
// approximation, CAR1 sizes, wheel balance, grip), computed once per car, and the one list of
// them by code name with units: the JSON's "figures" object, the CSV's figure columns and
// diff's summary all read the figures through VisitFigures, so a figure added there shows in
// all of them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/json_writer.h"
#include "cli/loaded_car.h"
#include "model/gear_model.h"
#include "model/misc_figures.h"
#include "model/power_curve.h"
#include "model/race_model.h"

namespace wb::cli {

// A gear in use: its approximate ratio and its speeds at the four RPM bounds.
struct GearFigures {
  std::size_t gear = 0;  // 1..6
  uint16_t ratio = 0;
  uint16_t approx = 0;
  std::array<GearSpeedReading, kRpmBoundCount> speeds{};

  // The speed at bound j: none without a ratio, the full number above 65535 mph.
  std::optional<uint32_t> SpeedAt(std::size_t j, uint16_t rpm) const;
};

struct CarFigures {
  PowerSummary power;
  std::array<uint16_t, kRpmBoundCount> bounds{};
  std::vector<GearFigures> gears;  // gears 1..gearCount (at most 6)
  RealSpecs realSpecs{};
  DimensionSummary dimensions;
  WheelsSummary wheels{};
  bool wheelsBalance = false;
  GripSummary grip{};
  RaceFigures race;  // the game's run from rest
};

// Makes the car the one in memory (the model reads it there) and derives its figures.
CarFigures FiguresOf(const CarSnapshot& car);

// One figure's value: nothing (a gear not in use), a whole number, a number in hundredths
// (an approximate ratio, 2.51), or yes or no.
struct FigureValue {
  enum class Kind : uint8_t { kNone, kNumber, kHundredths, kBool };
  Kind kind = Kind::kNone;
  int64_t number = 0;

  static FigureValue None() { return {}; }
  static FigureValue Number(int64_t n) { return {Kind::kNumber, n}; }
  static FigureValue Hundredths(int64_t n) { return {Kind::kHundredths, n}; }
  static FigureValue Bool(bool b) { return {Kind::kBool, b ? 1 : 0}; }
  bool operator==(const FigureValue&) const = default;
};

// A figure's value as JSON: a number, two decimals for hundredths, true or false, or null.
void WriteFigureJson(JsonWriter& json, const FigureValue& value);
// The same as text (the CSV's cells, --get, diff's summary): nothing for no figure.
void AppendFigureText(std::string& out, const FigureValue& value);

// Takes the figures in their order. An array has the same length for every car (the gear
// arrays have one element per row of gearRatio, N included), so that the CSV's columns are
// the same for all cars. A group is an object of its own in the JSON ("race"); its figures
// are columns under their own names. What only the JSON holds (the race's shifts, of any
// number, and its notes) comes as JSON.
class FigureVisitor {
 public:
  virtual ~FigureVisitor() = default;
  virtual void Value(std::string_view name, FigureValue value) = 0;
  virtual void BeginArray(std::string_view name) = 0;
  virtual void Element(FigureValue value) = 0;
  virtual void EndArray() = 0;
  virtual void BeginGroup(std::string_view) {}
  virtual void EndGroup() {}
  virtual void JsonOnly(std::string_view, const std::function<void(JsonWriter&)>&) {}
};

void VisitFigures(const CarFigures& figures, FigureVisitor& visitor);

// The figures' names as columns: arrays element by element ("gearTopSpeedMph[1]").
const std::vector<std::string>& FigureColumnNames();
// The figures' values in the order of their columns.
std::vector<FigureValue> FigureColumnValues(const CarFigures& figures);

}  // namespace wb::cli
