// wrenchbay show FILE... [--json | --csv]
#include <memory>

#include "cli/car_report.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/race_figures.h"
#include "platform/codepage.h"

namespace wb::cli {
namespace {

constexpr std::string_view kName = "show";

struct ShowOptions {
  std::vector<std::string> files;
  bool json = false;
  bool csv = false;
};

// Invalid UTF-8 (a file name from the command line) comes out as U+FFFD instead of failing.
std::string Dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A CSV cell: quoted when it holds a comma, a quote or a line break, with quotes doubled.
std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

void WriteCsvHeader(std::ostream& out) {
  out << "file";
  for (const TextValue& text : AllTextValues()) out << ',' << text.Name();
  for (const SimValue& value : AllSimValues()) out << ',' << value.Name();
  for (const std::string& column : RaceCsvColumns()) out << ',' << column;
  out << "\r\n";
}

void WriteCsvRow(std::ostream& out, const std::string& path, const CarSnapshot& car) {
  out << CsvCell(path);
  for (const TextValue& text : AllTextValues()) {
    out << ',' << CsvCell(Cp437ToUtf8(TextOf(car.texts, text)));
  }
  for (const SimValue& value : AllSimValues()) out << ',' << ReadValue(car.Sim(), value);
  for (const std::string& cell : RaceCsvCells(ComputeRaceFigures(car.Sim()))) out << ',' << cell;
  out << "\r\n";
}

int RunShow(const ShowOptions& options, std::ostream& out, std::ostream& err) {
  int code = kExitOk;
  if (options.csv) WriteCsvHeader(out);
  bool first = true;
  for (const std::string& path : options.files) {
    const LoadedCar loaded = LoadCar(path);
    if (!loaded.car) {
      Tell(err, kName, path + ": " + loaded.message);
      code = kExitFailed;
      continue;
    }
    if (options.json) {
      out << Dump(CarReportJson(path, *loaded.car)) << '\n';
    } else if (options.csv) {
      WriteCsvRow(out, path, *loaded.car);
    } else {
      if (!first) out << '\n';
      WriteCarReport(out, path, *loaded.car);
    }
    first = false;
  }
  return code;
}

}  // namespace

Command AddShowCommand(CLI::App& parent) {
  auto options = std::make_shared<ShowOptions>();
  CLI::App* app = parent.add_subcommand(
      std::string(kName), "Print a car's fields, texts and the figures the editor derives");
  app->add_option("FILE", options->files, "Car resource files (CAR????.RES)")->required();
  CLI::Option* json =
      app->add_flag("--json", options->json, "One JSON object per file, one per line");
  app->add_flag("--csv", options->csv, "One CSV row per file, one column per value")
      ->excludes(json);
  app->footer(
      "Arrays count from 0: gearRatio[0] is the neutral row, description[0] the first line.\n"
      "Exit codes: 0 when every file was shown, 1 when a file could not be loaded, 64 for a\n"
      "wrong command line.");
  return {app,
          [options](std::ostream& out, std::ostream& err) { return RunShow(*options, out, err); }};
}

}  // namespace wb::cli
