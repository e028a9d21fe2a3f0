// wrenchbay race CAR... [--trace]
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/file_arguments.h"
#include "cli/loaded_car.h"
#include "cli/messages.h"
#include "cli/race_figures.h"
#include "model/race_model.h"

namespace wb::cli {
namespace {

constexpr std::string_view kName = "race";
// A gearbox that hunts between two gears shifts hundreds of times; the table lists the first
// ones and counts the rest (--trace shows every frame).
constexpr std::size_t kListedShifts = 10;

struct RaceOptions {
  std::vector<std::string> files;
  bool trace = false;
};

struct RacedCar {
  std::string path;
  RaceFigures figures;
};

// A table of labelled rows, one column per car, each column as wide as its widest cell.
class SideBySide {
 public:
  // The paths become the first row, with an empty label, so a long path widens its column like any
  // other cell.
  explicit SideBySide(const std::vector<RacedCar>& cars) {
    std::vector<std::string> header;
    for (const RacedCar& car : cars) header.push_back(car.path);
    Row("", header);
  }
  void Row(std::string label, std::vector<std::string> cells) {
    rows_.push_back({std::move(label), std::move(cells)});
  }
  void Write(std::ostream& out) const {
    std::size_t labelWidth = 0;
    std::vector<std::size_t> widths;
    for (const auto& [label, cells] : rows_) {
      labelWidth = std::max(labelWidth, label.size());
      // Rows may differ in length: the list of widths only grows, and a new column starts at width
      // 0.
      widths.resize(std::max(widths.size(), cells.size()));
      for (std::size_t i = 0; i < cells.size(); ++i) {
        widths[i] = std::max(widths[i], cells[i].size());
      }
    }
    for (const auto& [label, cells] : rows_) {
      // Pads the label to the longest one: "top speed" (9 characters) gets 7 spaces beside "drag >
      // engine at" (16), and the cells follow after two more.
      std::string line = label + std::string(labelWidth - label.size(), ' ');
      for (std::size_t i = 0; i < cells.size(); ++i) {
        line += "  " + cells[i] + std::string(widths[i] - cells[i].size(), ' ');
      }
      // Cuts the padding after the last cell that has text. In a line of spaces alone nothing is
      // found, npos + 1 wraps to 0 and the whole line is erased.
      line.erase(line.find_last_not_of(' ') + 1);
      out << line << '\n';
    }
  }

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> rows_;
};

std::string ShiftCell(const RaceFigures& figures, std::size_t index) {
  // A car with fewer shifts than the row asks for gets an empty cell, which keeps the later
  // columns in place.
  return index < figures.shifts.size() ? RaceShiftText(figures.shifts[index]) : std::string();
}

// Calls `cell` on each car's figures in the order of `cars`, the order of the header, so that
// every value lands under its own path.
template <typename Cell>
std::vector<std::string> Cells(const std::vector<RacedCar>& cars, Cell cell) {
  std::vector<std::string> cells;
  for (const RacedCar& car : cars) cells.push_back(cell(car.figures));
  return cells;
}

void WriteTable(std::ostream& out, const std::vector<RacedCar>& cars) {
  SideBySide table(cars);
  table.Row("0-60 mph",
            Cells(cars, [](const RaceFigures& f) { return RaceTimeText(f.frameTo60Mph); }));
  table.Row("0-100 mph",
            Cells(cars, [](const RaceFigures& f) { return RaceTimeText(f.frameTo100Mph); }));
  table.Row("1/4 mile",
            Cells(cars, [](const RaceFigures& f) { return RaceTimeText(f.quarterMileFrame); }));
  table.Row("1/4 mile speed", Cells(cars, [](const RaceFigures& f) {
              // The speed has a meaning only once the mark was reached, so the frame decides
              // whether it is shown.
              return f.quarterMileFrame ? RaceMphText(f.quarterMileSpeed) : "-";
            }));
  table.Row("top speed", Cells(cars, [](const RaceFigures& f) { return RaceMphText(f.topSpeed); }));
  table.Row("top speed at", Cells(cars, [](const RaceFigures& f) {
              // A car that never moved has a top speed of 0, and then its frame marks no moment
              // worth printing.
              return f.topSpeed > 0 ? RaceTimeText(f.topSpeedFrame) : "-";
            }));
  table.Row("drag > engine at",
            Cells(cars, [](const RaceFigures& f) { return RaceTimeText(f.negativeForceFrame); }));
  // The car with the most shifts sets the number of rows, up to kListedShifts. With 3 and 14
  // shifts, ten rows are written, the first car's cells are empty from shift 4 on, and "more
  // shifts" shows 4 for the second car and nothing for the first.
  std::size_t shifts = 0;
  for (const RacedCar& car : cars) shifts = std::max(shifts, car.figures.shifts.size());
  for (std::size_t i = 0; i < std::min(shifts, kListedShifts); ++i) {
    table.Row("shift " + std::to_string(i + 1),
              Cells(cars, [i](const RaceFigures& f) { return ShiftCell(f, i); }));
  }
  if (shifts > kListedShifts) {
    table.Row("more shifts", Cells(cars, [](const RaceFigures& f) {
                return f.shifts.size() > kListedShifts
                           ? std::to_string(f.shifts.size() - kListedShifts)
                           : std::string();
              }));
  }
  table.Write(out);
}

// One block per car for plotting: a comment line naming it and the columns, then one line per
// frame; two empty lines between cars (gnuplot's data set separator).
void WriteTrace(std::ostream& out, const std::string& path, const std::vector<RaceFrame>& trace,
                bool first) {
  // Written before a block and not after it, so the output does not end in empty lines.
  if (!first) out << "\n\n";
  out << "# " << path << "\n# time_s gear rpm speed_mph\n";
  for (const RaceFrame& frame : trace) {
    // The gear is made an int so that a byte-sized one prints as a number, not as a character.
    out << RaceSecondsText(frame.frame) << ' ' << int{frame.gear} << ' ' << frame.rpm << ' '
        << RaceSpeedText(frame.speed) << '\n';
  }
}

// Goes through all the files even when some fail: a refusal is told on `err` and sets the exit
// code to kExitFailed, which no later success resets. With --trace each car is written as soon as
// it has raced; the table waits for the last one, because its column widths depend on every car.
int RunRace(const RaceOptions& options, std::ostream& out, std::ostream& err) {
  int code = kExitOk;
  std::vector<RacedCar> cars;
  std::vector<RaceFrame> trace;
  const FileArguments files = ExpandFileArguments(options.files);
  for (const std::string& refusal : files.refusals) {
    Tell(err, kName, refusal);
    code = kExitFailed;
  }
  for (const std::string& given : files.paths) {
    const LoadedCar loaded = ReadCar(given);
    if (!loaded.car) {
      Tell(err, kName, loaded.message);
      code = kExitFailed;
      continue;
    }
    const std::string path(ShownName(given));
    // One trace vector serves all the cars, so its frames must be written out before the next
    // race. Without --trace the model gets a null pointer and no frames are kept here.
    RaceFigures figures = ComputeRaceFigures(loaded.car->Sim(), options.trace ? &trace : nullptr);
    // Notes go to `err`, away from the table or plot data, and leave the exit code alone: the car
    // did race.
    for (const std::string& note : RaceNotes(loaded.car->Sim(), figures)) {
      Tell(err, kName, path + ": " + note);
    }
    // Must come before the push_back below: `cars` is empty just until the first car has raced, so
    // a refused first file does not put the separator at the top.
    if (options.trace) WriteTrace(out, path, trace, cars.empty());
    cars.push_back({path, std::move(figures)});
  }
  if (!options.trace && !cars.empty()) WriteTable(out, cars);
  return code;
}

}  // namespace

Command AddRaceCommand(CLI::App& parent) {
  // Shared because the parser fills these options after this function has returned; the returned
  // callback holds a reference that keeps them alive until the command runs.
  auto options = std::make_shared<RaceOptions>();
  CLI::App* app = parent.add_subcommand(
      std::string(kName), "Race cars from rest as the game does: 0-60, 0-100, 1/4 mile, top speed");
  app->add_option("CAR", options->files,
                  "Car resource files (CAR????.RES), patterns such as CAR*.RES, or - for "
                  "standard input")
      ->required();
  app->add_flag("--trace", options->trace,
                "Instead of the table, one line per frame of each car: time (s), gear, rpm, mph");
  app->footer(
      "The game's own frame-by-frame model of a straight run, 20 frames a second for 120 s:\n"
      "full throttle from rest, flat ground, straight ahead, the wheels on the ground, the\n"
      "automatic gearbox. A time shows \"-\" when the car never got there within 120 s.\n"
      "Exit codes: 0 when every car raced, 1 when a file could not be loaded, 64 for a wrong\n"
      "command line.");
  return {app,
          [options](std::ostream& out, std::ostream& err) { return RunRace(*options, out, err); }};
}

}  // namespace wb::cli
