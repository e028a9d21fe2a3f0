// wrenchbay show FILE... [--json | --csv | --get NAME[,NAME...]]
#include <charconv>
#include <cstdint>
#include <memory>
#include <variant>

#include "cli/car_json.h"
#include "cli/car_report.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/file_arguments.h"
#include "cli/messages.h"
#include "platform/codepage.h"

namespace wb::cli {
namespace {

constexpr std::string_view kName = "show";
// Output is handed on in blocks of about this size, not a write per car.
constexpr std::size_t kOutputBlock = 1 << 16;

// A CSV cell: quoted when it holds a comma, a quote or a line break, with quotes doubled.
void AppendCsvCell(std::string& out, std::string_view text) {
  // Text without any of these characters goes out bare. Otherwise a"b becomes "a""b", each inner
  // quote being written twice.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
}

// The values must stand in the order of FigureColumnNames(): the CSV header and the --get columns
// both rely on the positions matching.
std::vector<FigureValue> FigureValuesOf(const CarSnapshot& car) {
  return FigureColumnValues(FiguresOf(car));
}

// ---- CSV ----

void AppendCsvHeader(std::string& out) {
  // The order of columns is file, texts, numbers, figures. AppendCsvRow has to keep the same
  // order, as nothing else ties a value to its heading.
  out += "file";
  for (const TextValue& text : AllTextValues()) out += ',' + text.Name();
  for (const SimValue& value : AllSimValues()) out += ',' + value.Name();
  for (const std::string& figure : FigureColumnNames()) out += ',' + figure;
  out += "\r\n";
}

void AppendCsvRow(std::string& out, std::string_view path, const CarSnapshot& car) {
  AppendCsvCell(out, path);
  for (const TextValue& text : AllTextValues()) {
    out += ',';
    // The car's texts are in code page 437 and are converted before quoting. They can hold commas,
    // unlike the whole numbers below, which are appended directly.
    AppendCsvCell(out, Cp437ToUtf8(TextOf(car.texts, text)));
  }
  // Has to come in the order of AllSimValues(), which the header uses.
  for (const int32_t value : ReadAllValues(car.Sim())) {
    out += ',';
    AppendDecimal(out, value);
  }
  for (const FigureValue& figure : FigureValuesOf(car)) {
    out += ',';
    AppendFigureText(out, figure);
  }
  out += "\r\n";
}

// ---- --get ----

// One column of a --get line: a number of the record, a text, or a figure (its column).
using GetColumn = std::variant<SimValue, TextValue, std::size_t>;

// The figure columns a name picks: a figure, an element of one, a range of elements
// ("gearTopSpeedMph[1..3]"), or an array of them whole.
std::vector<std::size_t> FigureColumnsNamed(std::string_view name) {
  // Gives positions in FigureColumnNames(). An empty result means that the name picks no figure,
  // and ColumnsNamed then looks it up among the fields and texts.
  const std::size_t bracket = name.find('[');
  const std::string_view base = name.substr(0, bracket);
  // Without a bracket these bounds let through every element, which is how a bare array name picks
  // the whole array.
  std::size_t first = 0, last = SIZE_MAX;
  if (bracket != std::string_view::npos) {
    // For "gearTopSpeedMph[1..3]" the brackets are at 15 and 20, so 4 characters, "1..3", are
    // parsed. With no closing bracket the count is huge and substr stops at the end of the name;
    // the ends_with test below then rejects it.
    const std::optional<IndexRange> range =
        ParseIndexRange(name.substr(bracket + 1, name.find(']') - bracket - 1));
    if (!range || !name.ends_with(']')) return {};
    first = range->first;
    last = range->last;
  }
  const std::vector<std::string>& columns = FigureColumnNames();
  std::vector<std::size_t> picked;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string_view column = columns[i];
    // A figure that is no array matches its column exactly and is the only one picked.
    if (bracket == std::string_view::npos && column == base) return {i};
    // The bracket must follow the base at once, so "gearTop" does not pick the elements of
    // gearTopSpeedMph.
    if (!column.starts_with(base) || !column.substr(base.size()).starts_with('[')) continue;
    std::size_t index = 0;
    // Reads the digits after the bracket and stops at the closing one.
    std::from_chars(column.data() + base.size() + 1, column.data() + column.size(), index);
    if (index >= first && index <= last) picked.push_back(i);
  }
  return picked;
}

struct GetColumns {
  std::vector<GetColumn> columns;
  bool figures = false;  // whether any column is a figure
  std::vector<std::string> refusals;
};

// Resolves the --get names once for the whole run, keeping their order; a repeated name gives
// repeated columns. Figures are tried first, so a name that picks one never reaches FindValues.
GetColumns ColumnsNamed(const std::vector<std::string>& names) {
  GetColumns get;
  for (const std::string& name : names) {
    if (const std::vector<std::size_t> figures = FigureColumnsNamed(name); !figures.empty()) {
      // Each position becomes the std::size_t alternative of GetColumn, by which AppendGetLine
      // knows a figure.
      get.columns.insert(get.columns.end(), figures.begin(), figures.end());
      get.figures = true;
      continue;
    }
    const NamedValues found = FindValues(name, WholeArrays::kAllElements);
    // The loop goes on after a refusal, so that all the bad names are told in one run.
    if (!found.refusal.empty()) get.refusals.push_back(found.refusal);
    get.columns.insert(get.columns.end(), found.sims.begin(), found.sims.end());
    get.columns.insert(get.columns.end(), found.texts.begin(), found.texts.end());
  }
  return get;
}

void AppendGetLine(std::string& out, std::string_view path, const CarSnapshot& car,
                   const GetColumns& get) {
  out += path;
  // Figures are derived only when a column asks for them. The empty list is never indexed, because
  // ColumnsNamed sets the flag whenever it adds a figure column.
  const std::vector<FigureValue> figures =
      get.figures ? FigureValuesOf(car) : std::vector<FigureValue>();
  for (const GetColumn& column : get.columns) {
    out += '\t';
    if (const SimValue* value = std::get_if<SimValue>(&column)) {
      AppendDecimal(out, ReadValue(car.Sim(), *value));
    } else if (const TextValue* text = std::get_if<TextValue>(&column)) {
      out += Cp437ToUtf8(TextOf(car.texts, *text));
    } else {
      AppendFigureText(out, figures[std::get<std::size_t>(column)]);
    }
  }
  out += '\n';
}

// Prints the cars in the order of paths. A car that cannot be loaded sets the exit code and the
// rest are still shown.
int ShowEach(const ShowOptions& options, const std::vector<std::string>& paths,
             const GetColumns& get, std::ostream& out, std::ostream& err) {
  int code = kExitOk;
  std::string block;
  JsonWriter json;
  // Empties both buffers into out. CSV and --get lines gather in block, JSON in json.
  const auto handOn = [&] {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    block.clear();
    out.write(json.Text().data(), static_cast<std::streamsize>(json.Text().size()));
    json.Clear();
  };
  // Put in before any car is read, so the header appears even when every file fails.
  if (options.csv) AppendCsvHeader(block);
  // Runs parallel to paths: found[i] belongs to paths[i].
  const std::vector<FoundBy> found = HowEachIsFound(paths);
  bool first = true;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    const LoadedCar loaded = ReadCar(path, found[i]);
    if (!loaded.car) {
      // Passes on what earlier cars produced before the message is told, so the two streams keep
      // the order of the files.
      handOn();
      Tell(err, kName, loaded.message);
      code = kExitFailed;
      continue;
    }
    const std::string_view shown = ShownName(path);
    if (!options.get.empty()) {
      AppendGetLine(block, shown, *loaded.car, get);
    } else if (options.json) {
      const CarFigures figures = FiguresOf(*loaded.car);
      WriteCarJson(json, shown, *loaded.car, &figures);
      json.Raw('\n');
    } else if (options.csv) {
      AppendCsvRow(block, shown, *loaded.car);
    } else {
      // The report is written straight to out, so anything still buffered must go ahead of it.
      handOn();
      // A blank line separates reports. A car that failed leaves first as it was, so no blank line
      // opens the output.
      if (!first) out << '\n';
      WriteCarReport(out, shown, *loaded.car);
    }
    first = false;
    // Tested after a whole car, so a block can exceed 65536 bytes but never splits a car's line.
    if (block.size() + json.Text().size() >= kOutputBlock) handOn();
  }
  // Hands on the remainder that did not fill a block.
  handOn();
  return code;
}

}  // namespace

int RunShow(const ShowOptions& options, std::ostream& out, std::ostream& err) {
  // Done before the files are expanded or read, so a wrong name stops the run with nothing printed
  // to out. Without --get the list is empty and nothing can be refused.
  const GetColumns get = ColumnsNamed(options.get);
  if (!get.refusals.empty()) {
    for (std::size_t i = 0; i + 1 < get.refusals.size(); ++i) Tell(err, kName, get.refusals[i]);
    return UsageRefusal(err, kName, "--get " + get.refusals.back());
  }
  const FileArguments files = ExpandFileArguments(options.files);
  for (const std::string& refusal : files.refusals) Tell(err, kName, refusal);
  const int code = ShowEach(options, files.paths, get, out, err);
  // An unusable file argument makes the run fail even when every other car was shown.
  return files.refusals.empty() ? code : kExitFailed;
}

Command AddShowCommand(CLI::App& parent) {
  // Owned jointly with the callback below, because CLI11 writes into these fields only when it
  // parses.
  auto options = std::make_shared<ShowOptions>();
  CLI::App* app = parent.add_subcommand(
      std::string(kName), "Print a car's fields, texts and the figures the editor derives");
  app->add_option("FILE", options->files,
                  "Car resource files (CAR????.RES), patterns such as CAR*.RES, or - for "
                  "standard input")
      ->required();
  CLI::Option* json =
      app->add_flag("--json", options->json, "One JSON object per file, one per line");
  CLI::Option* csv =
      app->add_flag("--csv", options->csv, "One CSV row per file, one column per value")
          ->excludes(json);
  app->add_option("--get", options->get,
                  "Only these fields, texts or figures: one line per file, FILE<TAB>value...")
      ->type_name("NAME[,NAME...]")
      ->allow_extra_args(false)  // one word each time, so that the files follow
      ->delimiter(',')
      ->excludes(json)
      ->excludes(csv);
  app->footer(
      "Arrays count from 0: gearRatio[0] is the neutral row, description[0] the first line;\n"
      "--get takes an element, a range (powerCurve[10..20]) or a whole array, and the figures\n"
      "by their names in the JSON (maxPowerHp, gearTopSpeedMph[2]).\n"
      "Exit codes: 0 when every file was shown, 1 when a file could not be loaded, 64 for a\n"
      "wrong command line.");
  return {app,
          [options](std::ostream& out, std::ostream& err) { return RunShow(*options, out, err); }};
}

}  // namespace wb::cli
