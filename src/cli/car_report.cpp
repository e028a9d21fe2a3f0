/*
 * Prints one car as a text report, section after section: texts, engine, gears, physics and sizes,
 * the race from rest, the dashboard and the unnamed bytes. The figures are derived once at the
 * start and handed to the sections that need them, while raw values are read from the record by
 * field name. The sections write through a shared Report, whose rows keep names and values in two
 * columns; the gear and wheel tables go straight to its stream to lay out columns of their own.
 */
#include "cli/car_report.h"

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "cli/car_figures.h"
#include "cli/car_json.h"
#include "cli/race_figures.h"
#include "platform/codepage.h"

namespace wb::cli {
namespace {

// A minimum, not a limit: setw doesn't cut, so a name of 22 characters or more pushes its value to
// the right.
constexpr int kNameColumn = 22;

// ---- Text ----

class Report {
 public:
  explicit Report(std::ostream& out) : out_(out) {}

  void Heading(std::string_view title) { out_ << title << '\n'; }
  // "  name                  value"
  void Row(std::string_view name, std::string_view value) {
    // The left alignment stays on the stream after the row, while the width holds for one item
    // only. Code that writes to the stream directly must therefore set std::right before it pads
    // on the left.
    out_ << "  " << std::left << std::setw(kNameColumn) << name << value << '\n';
  }
  std::ostream& Out() { return out_; }

 private:
  std::ostream& out_;
};

// Formats in a stream of its own, so the result is right-aligned whatever alignment the report's
// stream was left with. A number wider than the width is written in full.
std::string Number(int64_t value, int width) {
  std::ostringstream text;
  text << std::setw(width) << value;
  return text.str();
}

// Right-aligned in `width` columns.
std::string Padded(const std::string& text, int width) {
  std::ostringstream padded;
  padded << std::setw(width) << text;
  return padded.str();
}

// Looks the field up by name on each call. For a pair field, part picks x or y; other fields are
// read whole.
int32_t Read(const CarSnapshot& car, std::string_view name, std::size_t index = 0,
             Part part = Part::kWhole) {
  return ReadValue(car.Sim(), {&SimField(name), index, part});
}

void SingleRows(Report& report, const CarSnapshot& car,
                std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) report.Row(name, Number(Read(car, name), 5));
}

// An array field in rows of `perRow` elements, each row named by its first and last index.
void ArrayRows(Report& report, const CarSnapshot& car, std::string_view name, std::size_t perRow) {
  const SimFieldInfo& field = SimField(name);
  const bool pair = field.type == FieldType::kBytePair;
  for (std::size_t first = 0; first < field.count; first += perRow) {
    // The last row may be shorter: 20 elements in rows of 8 give 0..7, 8..15 and 16..19, as min(16
    // + 8, 20) - 1 = 19.
    const std::size_t last = std::min(first + perRow, field.count) - 1;
    std::string values;
    for (std::size_t k = first; k <= last; ++k) {
      if (pair) {
        std::ostringstream xy;
        xy << Read(car, name, k, Part::kX) << ',' << Read(car, name, k, Part::kY);
        // The space comes on top of the 7 columns, so two full pairs such as "123,145" don't run
        // together.
        if (k != first) values += ' ';
        values += Padded(xy.str(), 7);
      } else {
        // The first number has no gap before it, the later ones a column more, so numbers of up to
        // three digits stay apart and line up from row to row.
        values += Number(Read(car, name, k), k == first ? 3 : 4);
      }
    }
    report.Row(std::string(name) + "[" + std::to_string(first) + ".." + std::to_string(last) + "]",
               values);
  }
}

void WriteTexts(Report& report, const CarSnapshot& car) {
  report.Heading("Texts");
  for (const TextValue& text : AllTextValues()) {
    report.Row(text.Name(), QuotedText(TextOf(car.texts, text)));
  }
}

void WriteEngine(Report& report, const CarSnapshot& car, const CarFigures& figures) {
  report.Heading("Engine");
  SingleRows(report, car, {"idleRpm", "shiftDownRpm", "shiftUpRpm", "maxRpm"});
  ArrayRows(report, car, "powerCurve", 16);
  report.Row("Max. torque", Number(figures.power.maxTorque, 5) + " Nm at " +
                                Number(figures.power.maxTorqueRpm, 5) + " rpm");
  report.Row("Max. power", Number(figures.power.maxPower, 5) + " HP at " +
                               Number(figures.power.maxPowerRpm, 5) + " rpm");
}

void WriteGears(Report& report, const CarSnapshot& car, const CarFigures& figures) {
  report.Heading("Gears");
  SingleRows(report, car, {"gearCount"});
  std::ostream& out = report.Out();
  out << "  gear  gearRatio  knobPosX  knobPosY   Approx.   mph at";
  // The bounds head the columns in the order in which the speeds are printed below, each 6 wide
  // like the speeds.
  for (const uint16_t rpm : figures.bounds) out << Number(rpm, 6);
  out << " rpm\n";
  for (std::size_t row = 0; row < sim::kGearRows; ++row) {
    const uint16_t ratio = static_cast<uint16_t>(Read(car, "gearRatio", row));
    out << "  " << gearLabels[row] << " [" << row << "]" << Number(ratio, 10)
        << Number(Read(car, "knobPosX", row), 10) << Number(Read(car, "knobPosY", row), 10);
    // Row 0 is N and has no figures, so row 1 belongs to gears[0]. Rows past the gears in use show
    // their stored values only: with 4 gears, rows 5 and 6 end after knobPosY.
    if (row >= 1 && row <= figures.gears.size()) {
      const GearFigures& gear = figures.gears[row - 1];
      // The rows printed before have left the stream left-aligned, so the alignment has to be set
      // again for the ratio.
      out << std::setw(10) << std::right << ApproxRatioText(gear.approx) << "         ";
      for (std::size_t j = 0; j < kRpmBoundCount; ++j) {
        const std::optional<uint32_t> mph = gear.SpeedAt(j, figures.bounds[j]);
        // A bound without a speed still takes its 6 columns, or the speeds after it would slip
        // under the wrong RPM.
        out << (mph ? Number(*mph, 6) : std::string(6, ' '));
      }
    }
    out << '\n';
  }
}

void WriteWheels(Report& report, const CarSnapshot& car, const CarFigures& figures) {
  std::ostream& out = report.Out();
  constexpr int kLabelWidth = 23;  // "  Front Right [3..5]"
  constexpr int kValueWidth = 7;
  constexpr int kCar1Width = 6;
  constexpr std::string_view kAxes = "XYZ";
  out << std::left << std::setw(kLabelWidth) << "  wheelCoord" << std::right;
  for (const char axis : kAxes) out << std::setw(kValueWidth) << axis;
  out << "   in CAR1 units:";
  for (const char axis : kAxes) out << std::setw(kCar1Width) << axis;
  out << '\n';
  // Each wheel has three numbers in a row, X, Y and Z, starting at 3 * wheel: wheel 1 is [3..5].
  // The label of a wheel is taken from its X entry.
  for (std::size_t wheel = 0; wheel < kWheelCount; ++wheel) {
    std::string label(kWheelCoords[3 * wheel].wheel);
    label.pop_back();  // the row label's ":"
    std::ostringstream name;
    name << "  " << label << " [" << 3 * wheel << ".." << 3 * wheel + 2 << ']';
    out << std::left << std::setw(kLabelWidth) << name.str() << std::right;
    for (std::size_t axis = 0; axis < kAxes.size(); ++axis) {
      out << Number(Read(car, "wheelCoord", 3 * wheel + axis), kValueWidth);
    }
    // As wide as "   in CAR1 units:" in the heading, which keeps the converted values under their
    // axes.
    out << std::string(17, ' ');
    for (std::size_t axis = 0; axis < kAxes.size(); ++axis) {
      out << std::setw(kCar1Width) << Car1Text(figures.wheels[wheel][axis]);
    }
    out << '\n';
  }
  report.Row("wheels balance",
             figures.wheelsBalance
                 ? "yes"
                 : "no: the four X and the four Z must each add up to 0, and every Y must be 0");
}

void WriteMisc(Report& report, const CarSnapshot& car, const CarFigures& figures) {
  report.Heading("Core physics");
  SingleRows(report, car, {"carMass", "brakingPower", "aeroResistance", "oversteering"});
  report.Heading("Real specs approximation");
  for (const RealSpecLine& line : figures.realSpecs) report.Row(line.label, RealSpecText(line));
  report.Heading("Car dimensions");
  SingleRows(report, car,
             {"halfWidth", "carHeight", "halfLength", "collisionRadius", "onboardHeight"});
  report.Row("CAR1 summary", "width " + Car1Text(figures.dimensions.width) + ", height " +
                                 Car1Text(figures.dimensions.height) + ", length " +
                                 Car1Text(figures.dimensions.length));
  report.Heading("Wheel coordinates");
  WriteWheels(report, car, figures);
  report.Heading("Grip");
  // Matched by index with kGripSummaryLabels and the grip figures, so the order here must stay
  // that of those two lists; a swap would put a raw value beside another surface's figure.
  constexpr std::array<std::string_view, kGripSummaryLines> kGripFields = {
      "baseGrip", "gripAsphalt", "gripDirt", "gripIce", "gripGrass"};
  for (std::size_t i = 0; i < kGripSummaryLines; ++i) {
    std::ostringstream figure;
    figure << Number(Read(car, kGripFields[i]), 5) << "   " << std::left << std::setw(10)
           << kGripSummaryLabels[i] << Number(figures.grip[i], 5);
    report.Row(kGripFields[i], figure.str());
  }
  report.Heading("Custom mod parameters (no effect on the stock game)");
  SingleRows(report, car, {"speedoNeedleColor", "tachoNeedleColor"});
}

// The shifts of a gearbox that hunts between two gears run into the hundreds: the first ones,
// and how many more.
constexpr std::size_t kReportedShifts = 10;

void WriteRace(Report& report, const CarSnapshot& car, const RaceFigures& race) {
  report.Heading("Race from rest (full throttle, flat ground, straight ahead, automatic gearbox)");
  report.Row("0-60 mph", RaceTimeText(race.frameTo60Mph));
  report.Row("0-100 mph", RaceTimeText(race.frameTo100Mph));
  // Without a frame for the quarter mile there's no speed to report either, so a single dash
  // replaces both.
  report.Row("1/4 mile", race.quarterMileFrame ? RaceTimeText(race.quarterMileFrame) + " at " +
                                                     RaceMphText(race.quarterMileSpeed)
                                               : "-");
  // A car that doesn't move has no moment at which it reached its top speed, so the time is left
  // out for 0.
  report.Row("top speed", race.topSpeed > 0 ? RaceMphText(race.topSpeed) + " from " +
                                                  RaceTimeText(race.topSpeedFrame)
                                            : RaceMphText(0));
  report.Row("drag > engine at", RaceTimeText(race.negativeForceFrame));
  // With 137 shifts this prints ten rows, and the row below says 127 more; with ten or fewer that
  // row is left out.
  for (std::size_t i = 0; i < std::min(race.shifts.size(), kReportedShifts); ++i) {
    report.Row("shift " + std::to_string(i + 1), RaceShiftText(race.shifts[i]));
  }
  if (race.shifts.size() > kReportedShifts) {
    report.Row("more shifts", std::to_string(race.shifts.size() - kReportedShifts));
  }
  for (const std::string& note : RaceNotes(car.Sim(), race)) report.Row("note", note);
}

void WriteDashboard(Report& report, const CarSnapshot& car) {
  report.Heading("Dashboard");
  // Pair fields print 8 to a row and not 16 as the power curve does, since each pair takes 7
  // columns and a space.
  ArrayRows(report, car, "steeringDots", 8);
  SingleRows(report, car, {"speedoCenterX", "speedoCenterY", "speedoPosCount"});
  ArrayRows(report, car, "speedoPos", 8);
  SingleRows(report, car, {"revMeterCenterX", "revMeterCenterY", "revMeterPosCount"});
  ArrayRows(report, car, "revMeterPos", 8);
}

void WriteUnnamedBytes(Report& report, const CarSnapshot& car) {
  report.Heading("Bytes no field names (offset: hex)");
  for (const SimRange& range : kNotInterpretedRanges) {
    // A range of one byte shows its offset alone; the others show both ends, the last one
    // included.
    report.Row(range.first == range.last
                   ? std::to_string(range.first)
                   : std::to_string(range.first) + ".." + std::to_string(range.last),
               UnnamedHex(car.Sim(), range));
  }
}

}  // namespace

void WriteCarReport(std::ostream& out, std::string_view path, const CarSnapshot& car) {
  // Comes before any section, because FiguresOf also makes this car the one in memory that the
  // model reads.
  const CarFigures figures = FiguresOf(car);
  Report report(out);
  out << path << '\n';
  WriteTexts(report, car);
  WriteEngine(report, car, figures);
  WriteGears(report, car, figures);
  WriteMisc(report, car, figures);
  WriteRace(report, car, figures.race);
  WriteDashboard(report, car);
  WriteUnnamedBytes(report, car);
}

}  // namespace wb::cli
