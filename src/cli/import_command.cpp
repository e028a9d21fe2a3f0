// wrenchbay import JSON FILE
#include <memory>

#include "cli/car_json.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/input_file.h"
#include "cli/messages.h"
#include "platform/files.h"

namespace wb::cli {
namespace {

// Builds a car from JSON text and saves it as a car resource file. RunImport guards the
// destination, reads the size-limited input, has CarFromJson check and convert it, and hands the
// finished snapshot to SaveCar. Each step returns on failure, so the save is reached only with a
// complete car.
constexpr std::string_view kName = "import";

// An export is some 30 KB; anything far larger is not one.
constexpr std::size_t kLargestJson = kMebibyte;

struct ImportOptions {
  std::string json;
  std::string file;
};

int RunImport(const ImportOptions& options, std::ostream& err) {
  // A free path may have any name. An existing file passes by its name or by loading, so a damaged
  // CARX.RES can still be replaced. Testing this first also means standard input is not consumed
  // for a refused destination.
  if (PathExists(options.file) && !IsCarFile(options.file)) {
    return UsageRefusal(err, kName,
                        options.file +
                            " exists and is not a car resource file; it is not "
                            "replaced by a car");
  }
  const InputFile input = ReadInputFile(options.json, kLargestJson);
  if (!input.bytes) {
    Tell(err, kName, input.error);
    return kExitFailed;
  }
  // Messages about the content should name the source in words, since "-" would tell the reader
  // nothing.
  const std::string source = options.json == "-" ? "standard input" : options.json;
  const ImportedCar imported = CarFromJson(*input.bytes);
  if (!imported.car) {
    Tell(err, kName,
         source + ": " + imported.refusal + "\nNothing was written to " + options.file + ".");
    return kExitFailed;
  }
  if (CarFileResult saved = SaveCar(*imported.car, options.file); !saved) {
    Tell(err, kName, options.file + ": " + saved.message);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

Command AddImportCommand(CLI::App& parent) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App* app = parent.add_subcommand(
      std::string(kName), "Write a car resource file from the JSON 'wrenchbay export' wrote");
  app->add_option("JSON", options->json, "The JSON file, or - for standard input")->required();
  app->add_option("FILE", options->file, "The car resource file to write (atomically)")->required();
  app->footer(
      "Every key, type and range is checked before anything is written; a refusal names the\n"
      "key. An existing FILE is replaced only when it is a car resource file.\n"
      "Exit codes: 0 when written, 1 when the JSON was refused or the car not written, 64 for\n"
      "a wrong command line.");
  // The output stream goes unused: a successful import prints nothing.
  return {app, [options](std::ostream&, std::ostream& err) { return RunImport(*options, err); }};
}

}  // namespace wb::cli
