/*
 * Computes the figures derived from a car and presents them to a visitor in one fixed order.
 * FiguresOf puts the car's image where the model reads it and gathers the results in a CarFigures;
 * VisitFigures then walks that structure. Column names and column values come from two visitors
 * over the same walk, so they line up by position. This holds as long as the walk makes the same
 * calls for every car, which is why a missing figure is passed on as None instead of being
 * skipped.
 */
#include "cli/car_figures.h"

#include <string>

#include "cardata/sim_fields.h"

namespace wb::cli {
namespace {

// The real-world approximation's lines in the model's order (mass, width, height, length,
// wheelbase), each in its two units.
constexpr std::array<std::array<std::string_view, 2>, kRealSpecLines> kSpecNames = {{
    {"massLb", "massKg"},
    {"widthIn", "widthMm"},
    {"heightIn", "heightMm"},
    {"lengthIn", "lengthMm"},
    {"wheelbaseIn", "wheelbaseMm"},
}};

// Indexed by the same j as CarFigures::bounds and GearFigures::speeds, so the order must follow
// that of the RPM bounds.
constexpr std::array<std::string_view, kRpmBoundCount> kSpeedNames = {
    "gearSpeedMphAtIdleRpm", "gearSpeedMphAtShiftDownRpm", "gearSpeedMphAtShiftUpRpm",
    "gearTopSpeedMph"};

// One shorter than the grip summary, whose first entry is not given out here; name i belongs to
// entry i + 1.
constexpr std::array<std::string_view, kGripSummaryLines - 1> kGripNames = {
    "gripOnAsphalt", "gripOnDirt", "gripOnIce", "gripOnGrass"};

// One value per row of the gear table (N, gears 1..6): none for N and gears not in use.
template <typename Of>
void GearArray(FigureVisitor& visitor, std::string_view name, const CarFigures& figures,
               Of valueOf) {
  // The row count is fixed so that cars with different gear counts fill the same columns. With
  // four gears, row 0 is None, rows 1 to 4 take gears[0] to gears[3], and rows 5 and 6 are None.
  visitor.BeginArray(name);
  for (std::size_t row = 0; row < sim::kGearRows; ++row) {
    // Testing row >= 1 first keeps row - 1 from wrapping round in the lookup below.
    const bool inUse = row >= 1 && row <= figures.gears.size();
    visitor.Element(inUse ? valueOf(figures.gears[row - 1]) : FigureValue::None());
  }
  visitor.EndArray();
}

void VisitGears(const CarFigures& figures, FigureVisitor& visitor) {
  GearArray(visitor, "gearApproxRatio", figures,
            [](const GearFigures& gear) { return FigureValue::Hundredths(gear.approx); });
  // Gives one array per RPM bound, with the gears along it, rather than one array per gear.
  for (std::size_t j = 0; j < kRpmBoundCount; ++j) {
    GearArray(visitor, kSpeedNames[j], figures, [&](const GearFigures& gear) {
      const std::optional<uint32_t> mph = gear.SpeedAt(j, figures.bounds[j]);
      return mph ? FigureValue::Number(*mph) : FigureValue::None();
    });
  }
}

// A time of the race: frames at 20 a second, in hundredths of a second.
FigureValue Seconds(const std::optional<uint16_t>& frame) {
  // Widened to 64 bits before multiplying. One frame is 5 hundredths, so frame 133 gives 665, or
  // 6.65 seconds, with nothing lost in the division.
  return frame ? FigureValue::Hundredths(int64_t{*frame} * 100 / kRaceFramesPerSecond)
               : FigureValue::None();
}

FigureValue Mph(uint16_t speed) {
  return FigureValue::Hundredths(RaceSpeedHundredths(speed));
}

// The plain values are single figures that fit a column. The JsonOnly entries bring a callback
// that writes the JSON itself, which a list of varying length such as the shifts needs.
void VisitRace(const RaceFigures& race, FigureVisitor& visitor) {
  visitor.BeginGroup("race");
  visitor.Value("zeroTo60Seconds", Seconds(race.frameTo60Mph));
  visitor.Value("zeroTo100Seconds", Seconds(race.frameTo100Mph));
  visitor.Value("quarterMileSeconds", Seconds(race.quarterMileFrame));
  // The speed counts only if the quarter mile was reached, so it depends on the frame being
  // present.
  visitor.Value("quarterMileMph",
                race.quarterMileFrame ? Mph(race.quarterMileSpeed) : FigureValue::None());
  visitor.Value("topSpeedMph", Mph(race.topSpeed));
  visitor.JsonOnly("topSpeedSeconds", [&](JsonWriter& json) {
    // A top speed of 0 has no moment at which it was reached, so its time is null whatever
    // topSpeedFrame holds.
    WriteFigureJson(json, Seconds(race.topSpeed > 0 ? std::optional<uint16_t>(race.topSpeedFrame)
                                                    : std::nullopt));
  });
  visitor.JsonOnly("shifts", [&](JsonWriter& json) {
    json.BeginArray();
    for (const RaceShift& shift : race.shifts) {
      json.BeginObject();
      json.Key("seconds");
      WriteFigureJson(json, Seconds(shift.frame));
      json.Member("gear", shift.gear);
      json.Member("rpm", shift.rpm);
      json.EndObject();
    }
    json.EndArray();
  });
  visitor.JsonOnly("gearCountOutOfRange",
                   [&](JsonWriter& json) { json.Bool(race.gearCountOutOfRange); });
  visitor.JsonOnly("carMassZeroAtSeconds",
                   [&](JsonWriter& json) { WriteFigureJson(json, Seconds(race.zeroMassFrame)); });
  visitor.JsonOnly("dragOutweighsEngineAtSeconds", [&](JsonWriter& json) {
    WriteFigureJson(json, Seconds(race.negativeForceFrame));
  });
  visitor.EndGroup();
}

void VisitMisc(const CarFigures& figures, FigureVisitor& visitor) {
  for (std::size_t i = 0; i < kRealSpecLines; ++i) {
    visitor.Value(kSpecNames[i][0], FigureValue::Number(figures.realSpecs[i].first));
    visitor.Value(kSpecNames[i][1], FigureValue::Number(figures.realSpecs[i].second));
  }
  visitor.Value("car1Width", FigureValue::Number(figures.dimensions.width));
  visitor.Value("car1Height", FigureValue::Number(figures.dimensions.height));
  visitor.Value("car1Length", FigureValue::Number(figures.dimensions.length));
  // In the order of wheelCoord: wheel by wheel, X, Y and Z.
  visitor.BeginArray("wheelCoordCar1");
  for (const auto& wheel : figures.wheels) {
    for (const Car1Coordinate& axis : wheel) {
      // Size and sign are stored apart. The cast comes before the minus so that the negation is
      // done in signed 64 bits, even for an unsigned value.
      visitor.Element(FigureValue::Number(axis.negative ? -static_cast<int64_t>(axis.value)
                                                        : static_cast<int64_t>(axis.value)));
    }
  }
  visitor.EndArray();
  visitor.Value("wheelsBalance", FigureValue::Bool(figures.wheelsBalance));
  for (std::size_t i = 0; i < kGripNames.size(); ++i) {
    // Skips entry 0 of the grip summary, to match kGripNames.
    visitor.Value(kGripNames[i], FigureValue::Number(figures.grip[i + 1]));
  }
}

// Flattens the walk into one list: single values and array elements are appended as they come, and
// names are dropped.
class ColumnValues final : public FigureVisitor {
 public:
  void Value(std::string_view, FigureValue value) override { values.push_back(value); }
  void BeginArray(std::string_view) override {}
  void Element(FigureValue value) override { values.push_back(value); }
  void EndArray() override {}
  std::vector<FigureValue> values;
};

// The counterpart of ColumnValues: it must append one name wherever that class appends one value.
// Array elements get their index, as in "gearApproxRatio[0]" to "gearApproxRatio[6]".
class ColumnNames final : public FigureVisitor {
 public:
  void Value(std::string_view name, FigureValue) override { names.emplace_back(name); }
  void BeginArray(std::string_view name) override {
    // Element receives no name, so the array's name is kept here and the index restarts for each
    // array.
    array_ = name;
    index_ = 0;
  }
  void Element(FigureValue) override {
    names.push_back(array_ + "[" + std::to_string(index_++) + "]");
  }
  void EndArray() override {}
  std::vector<std::string> names;

 private:
  std::string array_;
  std::size_t index_ = 0;
};

}  // namespace

void WriteFigureJson(JsonWriter& json, const FigureValue& value) {
  switch (value.kind) {
    case FigureValue::Kind::kNone:
      json.Null();
      return;
    case FigureValue::Kind::kNumber:
      json.Number(value.number);
      return;
    case FigureValue::Kind::kHundredths:
      json.Hundredths(value.number);
      return;
    case FigureValue::Kind::kBool:
      json.Bool(value.number != 0);
      return;
  }
}

// A missing figure adds nothing, leaving an empty cell where the JSON form writes null.
void AppendFigureText(std::string& out, const FigureValue& value) {
  switch (value.kind) {
    case FigureValue::Kind::kNone:
      return;
    case FigureValue::Kind::kNumber:
      AppendDecimal(out, value.number);
      return;
    case FigureValue::Kind::kHundredths:
      out += HundredthsText(value.number);
      return;
    case FigureValue::Kind::kBool:
      out += value.number != 0 ? "true" : "false";
      return;
  }
}

// Uses the speed stored for bound j when there is one, and otherwise works it out from `rpm` and
// the ratio. `rpm` must therefore be the value of bound j; for the two other statuses it is not
// looked at.
std::optional<uint32_t> GearFigures::SpeedAt(std::size_t j, uint16_t rpm) const {
  switch (speeds[j].status) {
    case SpeedStatus::kNoRatio:
      return std::nullopt;
    case SpeedStatus::kSpeed:
      return speeds[j].mph;
    case SpeedStatus::kOutOfRange:
      break;
  }
  return GearSpeed(rpm, ratio);
}

// Overwrites the image held in Car(), and this must come before the model calls, which take no car
// of their own. The race is computed from the snapshot's record directly.
CarFigures FiguresOf(const CarSnapshot& car) {
  // The model reads the record in memory; the figures need no text.
  Car().carImage = car.image;
  CarFigures figures;
  figures.power = ComputePowerSummary();
  figures.bounds = RpmBounds();
  const std::size_t gears = GearsInUse();
  figures.gears.reserve(gears);
  // Gears count from 1 in the model, so gear g ends up at gears[g - 1], the position GearArray
  // relies on.
  for (std::size_t gear = 1; gear <= gears; ++gear) {
    const uint16_t ratio = GearRatioOf(gear);
    figures.gears.push_back({gear, ratio, ApproxRatio(ratio), GearSpeedsAt(ratio, figures.bounds)});
  }
  figures.realSpecs = ComputeRealSpecs();
  figures.dimensions = ComputeDimensionSummary();
  figures.wheels = ComputeWheelsSummary();
  figures.wheelsBalance = WheelCoordsValid();
  figures.grip = ComputeGripSummary();
  figures.race = ComputeRaceFigures(car.Sim());
  return figures;
}

// The order here is the column order. A new figure reaches names and values together, provided it
// is visited unconditionally.
void VisitFigures(const CarFigures& figures, FigureVisitor& visitor) {
  visitor.Value("maxTorqueNm", FigureValue::Number(figures.power.maxTorque));
  visitor.Value("maxTorqueRpm", FigureValue::Number(figures.power.maxTorqueRpm));
  visitor.Value("maxPowerHp", FigureValue::Number(figures.power.maxPower));
  visitor.Value("maxPowerRpm", FigureValue::Number(figures.power.maxPowerRpm));
  VisitGears(figures, visitor);
  VisitMisc(figures, visitor);
  VisitRace(figures.race, visitor);
}

std::vector<FigureValue> FigureColumnValues(const CarFigures& figures) {
  ColumnValues columns;
  VisitFigures(figures, columns);
  // A member of a local object is not moved by a plain return, so std::move is what avoids copying
  // the list.
  return std::move(columns.values);
}

const std::vector<std::string>& FigureColumnNames() {
  // Built on the first call and kept, so the returned reference stays valid. Empty figures are
  // enough because the names do not depend on a car: with no gears, GearArray still visits seven
  // rows.
  static const std::vector<std::string> names = [] {
    ColumnNames columns;
    VisitFigures(CarFigures{}, columns);
    return std::move(columns.names);
  }();
  return names;
}

}  // namespace wb::cli
