// wrenchbay export FILE [-o OUT]
#include <memory>

#include "cli/car_json.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "platform/files.h"

namespace wb::cli {
namespace {

// Turns one car file into indented JSON and sends it to standard output or to a file. RunExport
// settles the destination first, then loads the car, and opens the output only once the whole text
// exists. A refused destination or a failed load therefore leaves an existing output file as it
// was.
constexpr std::string_view kName = "export";

struct ExportOptions {
  std::string file;
  std::string output;  // "" or "-" for standard output
};

int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err) {
  const bool toFile = !options.output.empty() && options.output != "-";
  // This comes before the load, and the name alone is enough: "-o new.res" is refused even when no
  // such file exists. Other names are tried with the loader, which replaces the car in memory, so
  // the exported car has to be loaded afterwards.
  if (toFile && IsCarFile(options.output)) {
    return UsageRefusal(err, kName,
                        options.output +
                            " is a car resource file; the export is JSON and is not "
                            "written over it (name it CAR....json, for example)");
  }
  const LoadedCar loaded = LoadCar(options.file);
  if (!loaded.car) {
    Tell(err, kName, options.file + ": " + loaded.message);
    return kExitFailed;
  }
  // The closing line break is added by hand because dump ends at the last brace.
  const std::string text = CarJson(*loaded.car).dump(2) + "\n";
  if (!toFile) {
    out << text;
    return kExitOk;
  }
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  if (FileStatus written = WriteWholeFile(options.output, bytes, NewFileName::kAsGiven); !written) {
    Tell(err, kName, written.message);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

Command AddExportCommand(CLI::App& parent) {
  auto options = std::make_shared<ExportOptions>();
  CLI::App* app =
      parent.add_subcommand(std::string(kName), "Write a whole car as JSON, for version control");
  app->add_option("FILE", options->file, "The car resource file")->required();
  app->add_option("-o,--output", options->output,
                  "The JSON file to write (atomically);\nstandard output when left out or -")
      ->type_name("FILE");
  app->footer(
      "The JSON holds every named field by name, the texts as Unicode and the bytes no field\n"
      "names as hex with their offsets, so that 'wrenchbay import' writes the file the editor's\n"
      "F10 would write for this car.\n"
      "Exit codes: 0 when written, 1 when the car could not be loaded or the JSON not written,\n"
      "64 for a wrong command line.");
  return {app, [options](std::ostream& out, std::ostream& err) {
            return RunExport(*options, out, err);
          }};
}

}  // namespace wb::cli
