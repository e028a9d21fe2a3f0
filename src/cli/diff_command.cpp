// wrenchbay diff A B [C...] [--summary] [--json]
#include <algorithm>
#include <memory>
#include <set>

#include "cli/car_json.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/file_arguments.h"
#include "cli/loaded_car.h"
#include "cli/messages.h"

namespace wb::cli {
namespace {

constexpr std::string_view kName = "diff";

// The figures a summary shows of both cars: power and torque, top speed per gear, mass, and
// the race from rest.
constexpr std::array<std::string_view, 10> kSummaryFigures = {
    "maxTorqueNm", "maxTorqueRpm", "maxPowerHp",      "maxPowerRpm",        "gearTopSpeedMph",
    "massLb",      "massKg",       "zeroTo60Seconds", "quarterMileSeconds", "topSpeedMph"};

// The parser writes into these through the references that AddDiffCommand registers, and RunDiff
// reads them after the parse.
struct DiffOptions {
  std::vector<std::string> files;
  bool summary = false;
  bool json = false;
};

// One difference: a value (or, in a summary, a field with how many of its elements differ),
// as text and, for JSON, as what it is.
struct DiffRow {
  std::string name;
  // The values as the side-by-side listing prints them. A kText value is in quotes; a kCount row
  // has its whole message in first and leaves second empty.
  std::string first;
  std::string second;
  enum class Kind : uint8_t { kText, kHex, kCount, kFigure } kind = Kind::kFigure;
  FigureValue firstFigure;  // kFigure: a field's number or a figure
  FigureValue secondFigure;
  std::size_t differing = 0;  // kCount: elements that differ, of `elements`
  std::size_t elements = 0;
};

// The columns a UTF-8 text takes: one per character.
std::size_t Columns(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is C3 A9, A9 & C0
    // gives 80, so it takes one column.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Padded(const std::string& text, std::size_t columns) {
  // The min keeps the unsigned subtraction from wrapping: a text wider than the column gets no
  // padding and is not cut.
  return text + std::string(columns - std::min(columns, Columns(text)), ' ');
}

DiffRow Row(std::string name, std::string first, std::string second, DiffRow::Kind kind) {
  // Only texts and kind are set. A kFigure row needs its two figures filled in by the caller and a
  // kCount row its two counts, because the JSON is written from those and not from the texts.
  DiffRow row;
  row.name = std::move(name);
  row.first = std::move(first);
  row.second = std::move(second);
  row.kind = kind;
  return row;
}

DiffRow NumberRow(std::string name, int64_t a, int64_t b) {
  DiffRow row = Row(std::move(name), std::to_string(a), std::to_string(b), DiffRow::Kind::kFigure);
  // The numbers are kept beside their texts so that the JSON gets them as figures.
  row.firstFigure = FigureValue::Number(a);
  row.secondFigure = FigureValue::Number(b);
  return row;
}

void TextDifferences(const CarSnapshot& first, const CarSnapshot& second,
                     std::vector<DiffRow>& rows) {
  for (const TextValue& text : AllTextValues()) {
    const std::string& a = TextOf(first.texts, text);
    const std::string& b = TextOf(second.texts, text);
    if (a != b)
      rows.push_back(Row(text.Name(), QuotedText(a), QuotedText(b), DiffRow::Kind::kText));
  }
}

// Every number that differs; in a summary, an array field as one row that counts them.
void FieldDifferences(const CarSnapshot& first, const CarSnapshot& second, bool summary,
                      std::vector<DiffRow>& rows) {
  for (const SimFieldInfo& field : kSimFields) {
    // Collects one field's differences before deciding how to show them. The outer loop over the
    // fields keeps a field's values together and puts the rows in the order of kSimFields.
    std::vector<DiffRow> differing;
    std::set<std::size_t> elements;  // that differ: a pair differs when its x or its y does
    for (const SimValue& value : AllSimValues()) {
      // Compares addresses, so a value belongs to a field only if it points into kSimFields
      // itself.
      if (value.field != &field) continue;
      const int32_t a = ReadValue(first.Sim(), value);
      const int32_t b = ReadValue(second.Sim(), value);
      if (a == b) continue;
      differing.push_back(NumberRow(value.Name(), a, b));
      // The set counts an index once: if pair 0 differs in x and y and pair 2 in y, there are
      // three rows in differing but two elements, and a field of 5 pairs reads "2 of 5 differ".
      elements.insert(value.index);
    }
    if (differing.empty()) continue;
    // A field with a single element lists its values in a summary too, where "1 of 1 differ" would
    // hide them.
    if (!summary || field.count == 1) {
      rows.insert(rows.end(), differing.begin(), differing.end());
      continue;
    }
    DiffRow count =
        Row(std::string(field.name),
            std::to_string(elements.size()) + " of " + std::to_string(field.count) + " differ", "",
            DiffRow::Kind::kCount);
    count.differing = elements.size();
    count.elements = field.count;
    rows.push_back(std::move(count));
  }
}

std::vector<DiffRow> Differences(const CarSnapshot& first, const CarSnapshot& second,
                                 bool summary) {
  std::vector<DiffRow> rows;
  TextDifferences(first, second, rows);
  FieldDifferences(first, second, summary, rows);
  // The bytes no field names are part of the car too: a difference there is one.
  for (const SimRange& range : kNotInterpretedRanges) {
    const std::string a = UnnamedHex(first.Sim(), range);
    const std::string b = UnnamedHex(second.Sim(), range);
    if (a != b) {
      // A range is compared as a whole and gives one row, named by where it begins, however many
      // of its bytes differ.
      rows.push_back(Row("bytes at " + std::to_string(range.first), a, b, DiffRow::Kind::kHex));
    }
  }
  // Texts come first, then numbers, then unnamed bytes. RunDiff takes an empty list to mean that
  // the cars are the same.
  return rows;
}

std::string FigureText(const FigureValue& value) {
  std::string text;
  AppendFigureText(text, value);
  return text;
}

// Both cars' summary figures as rows (the first car's figures worked out once for all its
// comparisons), in the order of the figures' columns; a gear in use in only one of them shows
// blank in the other.
std::vector<DiffRow> FigureRows(const std::vector<FigureValue>& a, const CarSnapshot& second) {
  // The names, a and b are read by the same index, so a must come from FigureColumnValues as well.
  const std::vector<FigureValue> b = FigureColumnValues(FiguresOf(second));
  const std::vector<std::string>& names = FigureColumnNames();
  std::vector<DiffRow> rows;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A column named gearTopSpeedMph[2] is cut to gearTopSpeedMph, so one entry in kSummaryFigures
    // covers every gear; a name without a bracket stays whole.
    const std::string_view figure = std::string_view(names[i]).substr(0, names[i].find('['));
    const bool wanted =
        std::find(kSummaryFigures.begin(), kSummaryFigures.end(), figure) != kSummaryFigures.end();
    const bool none =
        a[i].kind == FigureValue::Kind::kNone && b[i].kind == FigureValue::Kind::kNone;
    if (!wanted || none) continue;
    // Equal figures get a row too: this table shows both cars and is not a list of differences.
    DiffRow row = Row(names[i], FigureText(a[i]), FigureText(b[i]), DiffRow::Kind::kFigure);
    row.firstFigure = a[i];
    row.secondFigure = b[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

void WriteSideBySide(std::ostream& out, const std::string& first, const std::string& second,
                     const std::vector<DiffRow>& rows, const std::vector<DiffRow>& figures) {
  std::size_t nameWidth = 0, firstWidth = Columns(first);
  // Both tables share their widths, so the figures line up with the differences above them.
  for (const std::vector<DiffRow>* table : {&rows, &figures}) {
    for (const DiffRow& row : *table) {
      nameWidth = std::max(nameWidth, row.name.size());
      firstWidth = std::max(firstWidth, Columns(row.first));
    }
  }
  const auto line = [&](const std::string& name, const std::string& a, const std::string& b) {
    // Two spaces separate the columns: with a name width of 6 and a first width of 5, the name is
    // padded to 8 and the first value to 7, and the second value starts after 15 columns.
    std::string text = Padded(name, nameWidth + 2) + Padded(a, firstWidth + 2) + b;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << '\n';
  };
  line("", first, second);
  for (const DiffRow& row : rows) line(row.name, row.first, row.second);
  // The list is empty without --summary, and the heading is then left out.
  if (figures.empty()) return;
  out << "figures\n";
  for (const DiffRow& row : figures) line(row.name, row.first, row.second);
}

void WriteJsonValue(JsonWriter& json, const DiffRow& row, bool first) {
  switch (row.kind) {
    case DiffRow::Kind::kText: {
      // Quoted for people; the JSON's string is the text itself.
      const std::string& quoted = first ? row.first : row.second;
      // Takes one character off each end, so a kText row must hold a text from QuotedText, with a
      // single quote mark on either side.
      json.String(std::string_view(quoted).substr(1, quoted.size() - 2));
      return;
    }
    case DiffRow::Kind::kHex:
      json.String(first ? row.first : row.second);
      return;
    case DiffRow::Kind::kFigure:
      WriteFigureJson(json, first ? row.firstFigure : row.secondFigure);
      return;
    case DiffRow::Kind::kCount:
      // WriteJsonRows handles counts itself and does not call this for them; the null below would
      // still give the key a value and keep the JSON well formed.
      break;
  }
  json.Null();
}

// [{"name", "a", "b"}, ...]; a summary's count of an array's differing elements as
// {"name", "differing", "elements"}.
void WriteJsonRows(JsonWriter& json, const std::vector<DiffRow>& rows) {
  json.BeginArray();
  for (const DiffRow& row : rows) {
    json.BeginObject();
    json.Member("name", row.name);
    if (row.kind == DiffRow::Kind::kCount) {
      json.Member("differing", static_cast<int64_t>(row.differing));
      json.Member("elements", static_cast<int64_t>(row.elements));
    } else {
      json.Key("a");
      WriteJsonValue(json, row, true);
      json.Key("b");
      WriteJsonValue(json, row, false);
    }
    json.EndObject();
  }
  json.EndArray();
}

void WriteJson(std::ostream& out, const std::string& first, const std::string& second,
               const std::vector<DiffRow>& rows, const std::vector<DiffRow>& figures,
               bool summary) {
  JsonWriter json;
  json.BeginObject();
  json.Member("format", kCarJsonFormat);
  json.Member("a", first);
  json.Member("b", second);
  json.Key("differences");
  WriteJsonRows(json, rows);
  // Under --summary the key is written even when the list is empty, so a reader can rely on it
  // there.
  if (summary) {
    json.Key("figures");
    WriteJsonRows(json, figures);
  }
  json.EndObject();
  // Ends the object's text with a newline, since several comparisons write their objects one after
  // another to the same stream.
  json.Raw('\n');
  out << json.Text();
}

int RunDiff(const DiffOptions& options, std::ostream& out, std::ostream& err) {
  // Every file is loaded before the first comparison, and then the first car is compared with each
  // of the others. A file that fails to load is reported and skipped, and the rest are still
  // compared.
  const FileArguments files = ExpandFileArguments(options.files);
  for (const std::string& refusal : files.refusals) Tell(err, kName, refusal);
  // Counts the paths after the expansion, so refused arguments do not count towards the two.
  if (files.paths.size() < 2) {
    return UsageRefusal(err, kName, "give two car files, or more to compare the first with");
  }
  std::vector<LoadedCar> cars;
  // A refused argument leads to the failure code even if the remaining cars are the same.
  bool loadFailed = !files.refusals.empty();
  for (const std::string& path : files.paths) {
    // Cars that failed to load stay in the list too, so that cars[i] and files.paths[i] keep
    // naming the same file.
    cars.push_back(ReadCar(path));
    if (cars.back().car) continue;
    Tell(err, kName, cars.back().message);
    loadFailed = true;
  }
  // Each comparison needs the first car, so without it there is nothing left to do.
  if (!cars.front().car) return kExitFailed;
  const std::vector<FigureValue> firstFigures =
      options.summary ? FigureColumnValues(FiguresOf(*cars.front().car))
                      : std::vector<FigureValue>();
  bool differ = false;
  bool firstComparison = true;
  for (std::size_t i = 1; i < cars.size(); ++i) {
    if (!cars[i].car) continue;
    const std::vector<DiffRow> rows = Differences(*cars.front().car, *cars[i].car, options.summary);
    const std::vector<DiffRow> figures =
        options.summary ? FigureRows(firstFigures, *cars[i].car) : std::vector<DiffRow>();
    // Only the differences decide the exit code; figures that differ do not count by themselves.
    differ = differ || !rows.empty();
    const std::string a(ShownName(files.paths.front()));
    const std::string b(ShownName(files.paths[i]));
    // JSON is written for equal cars as well, with an empty list of differences, so there is one
    // object per comparison made.
    if (options.json) {
      WriteJson(out, a, b, rows, figures, options.summary);
      continue;
    }
    if (rows.empty() && !options.summary) continue;
    if (!firstComparison) out << '\n';
    // Cleared only once something is printed, so that comparisons skipped as equal leave no blank
    // lines behind.
    firstComparison = false;
    WriteSideBySide(out, a, b, rows, figures);
  }
  return differ || loadFailed ? kExitFailed : kExitOk;
}

}  // namespace

Command AddDiffCommand(CLI::App& parent) {
  // CLI11 keeps references to these fields and fills them in after this function has returned. The
  // shared pointer captured by the returned function keeps them alive, so that function must still
  // exist when the command line is parsed.
  auto options = std::make_shared<DiffOptions>();
  CLI::App* app = parent.add_subcommand(std::string(kName),
                                        "List the fields and texts in which car files differ");
  app->add_option("FILE", options->files,
                  "Car resource files (or - for standard input): the first is compared with "
                  "each of the others")
      ->required();
  // The manual page joins these lines into a paragraph and the zsh and fish completions show just
  // the beginning, so the first words should say what the flag does.
  app->add_flag("--summary", options->summary,
                "An array field as one line that counts its differing elements, and the\n"
                "figures of both cars: power, torque, top speed per gear, mass, 0-60 mph,\n"
                "the quarter mile and the race's top speed");
  app->add_flag("--json", options->json,
                "One JSON object per comparison: {\"a\", \"b\", \"differences\": [{\"name\",\n"
                "\"a\", \"b\"}...]}, with --summary \"figures\" too");
  app->footer(
      "One line per differing value, side by side; the bytes no field names are compared too.\n"
      "Prints nothing when the cars are the same (with --summary, their figures).\n"
      "Exit codes: 0 when they are the same, 1 when they differ or a file could not be loaded,\n"
      "64 for a wrong command line.");
  return {app,
          [options](std::ostream& out, std::ostream& err) { return RunDiff(*options, out, err); }};
}

}  // namespace wb::cli
