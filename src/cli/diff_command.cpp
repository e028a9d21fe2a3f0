// wrenchbay diff A B
#include <algorithm>
#include <memory>

#include "cli/car_json.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/loaded_car.h"
#include "cli/messages.h"

namespace wb::cli {
namespace {

// Loads two cars and lists where they disagree, one row per value. AddDiffCommand binds the paths
// to a shared options object; after parsing, RunDiff loads both files, Differences collects the
// rows as finished strings and WriteSideBySide aligns them. Both loads go through the one car in
// memory, but each result is a copy, so the second load leaves the first snapshot intact. The
// header part of the image is not compared: cars that differ only there count as the same.
constexpr std::string_view kName = "diff";

struct DiffOptions {
  std::string first;
  std::string second;
};

struct DiffRow {
  std::string name;
  std::string first;
  std::string second;
};

// The columns a UTF-8 text takes: one per character.
std::size_t Columns(std::string_view utf8) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9, of which only
  // C3 counts, so it takes one column.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Padded(const std::string& text, std::size_t columns) {
  // The min keeps the unsigned subtraction from wrapping: a text wider than the column comes back
  // whole, without padding.
  return text + std::string(columns - std::min(columns, Columns(text)), ' ');
}

std::vector<DiffRow> Differences(const CarSnapshot& first, const CarSnapshot& second) {
  std::vector<DiffRow> rows;
  for (const TextValue& text : AllTextValues()) {
    const std::string& a = TextOf(first.texts, text);
    const std::string& b = TextOf(second.texts, text);
    if (a != b) rows.push_back({text.Name(), QuotedText(a), QuotedText(b)});
  }
  for (const SimValue& value : AllSimValues()) {
    const int32_t a = ReadValue(first.Sim(), value);
    const int32_t b = ReadValue(second.Sim(), value);
    if (a != b) rows.push_back({value.Name(), std::to_string(a), std::to_string(b)});
  }
  // The bytes no field names are part of the car too: a difference there is one.
  const Json a = UnnamedBytesJson(first.Sim());
  const Json b = UnnamedBytesJson(second.Sim());
  // Runs are paired by index and labelled with the first car's offset, so this relies on both
  // records giving the same runs in the same order.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i]["hex"] == b[i]["hex"]) continue;
    rows.push_back({"bytes at " + std::to_string(a[i]["offset"].get<std::size_t>()),
                    a[i]["hex"].get<std::string>(), b[i]["hex"].get<std::string>()});
  }
  return rows;
}

void WriteSideBySide(std::ostream& out, const DiffOptions& options,
                     const std::vector<DiffRow>& rows) {
  std::size_t nameWidth = 0, firstWidth = Columns(options.first);
  for (const DiffRow& row : rows) {
    nameWidth = std::max(nameWidth, row.name.size());
    firstWidth = std::max(firstWidth, Columns(row.first));
  }
  out << Padded("", nameWidth + 2) << Padded(options.first, firstWidth + 2) << options.second
      << '\n';
  for (const DiffRow& row : rows) {
    out << Padded(row.name, nameWidth + 2) << Padded(row.first, firstWidth + 2) << row.second
        << '\n';
  }
}

int RunDiff(const DiffOptions& options, std::ostream& out, std::ostream& err) {
  const LoadedCar first = LoadCar(options.first);
  const LoadedCar second = LoadCar(options.second);
  bool loadFailed = false;
  for (const auto& [path, loaded] :
       {std::pair{&options.first, &first}, std::pair{&options.second, &second}}) {
    // No early return here: when both files fail, both are named in one run.
    if (loaded->car) continue;
    Tell(err, kName, *path + ": " + loaded->message);
    loadFailed = true;
  }
  if (loadFailed) return kExitFailed;
  const std::vector<DiffRow> rows = Differences(*first.car, *second.car);
  if (rows.empty()) return kExitOk;
  WriteSideBySide(out, options, rows);
  return kExitFailed;
}

}  // namespace

Command AddDiffCommand(CLI::App& parent) {
  // CLI11 fills these members through references when it parses, after this function has returned.
  // The lambda's copy of the pointer keeps them alive, so the returned Command must be kept until
  // the run is over.
  auto options = std::make_shared<DiffOptions>();
  CLI::App* app = parent.add_subcommand(std::string(kName),
                                        "List the fields and texts in which two car files differ");
  app->add_option("A", options->first, "A car resource file")->required();
  app->add_option("B", options->second, "The car resource file to compare it with")->required();
  app->footer(
      "One line per differing value, side by side; the bytes no field names are compared too.\n"
      "Prints nothing when the cars are the same.\n"
      "Exit codes: 0 when they are the same, 1 when they differ or a file could not be loaded,\n"
      "64 for a wrong command line.");
  return {app,
          [options](std::ostream& out, std::ostream& err) { return RunDiff(*options, out, err); }};
}

}  // namespace wb::cli
