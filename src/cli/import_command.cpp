// wrenchbay import JSON FILE [--force]
#include <memory>

#include "cli/car_json.h"
#include "cli/commands.h"
#include "cli/editor_lock.h"
#include "cli/exit_codes.h"
#include "cli/input_file.h"
#include "cli/messages.h"
#include "platform/files.h"

namespace wb::cli {
namespace {

constexpr std::string_view kName = "import";

// An export is some 30 KB; anything far larger is not one.
constexpr std::size_t kLargestJson = kMebibyte;

struct ImportOptions {
  std::string json;
  std::string file;
  bool force = false;
};

// Why the car may not be written at path: only a new file, or a regular file (a link to one
// included) that loads as a car resource file, is replaced.
std::optional<std::string> TargetRefusal(const std::string& path) {
  // No entry at the path means a new file, which needs no further check.
  const std::optional<EntryInfo> info = EntryDetails(path);
  if (!info) return std::nullopt;
  // A description from WhatItIs means the entry is something a car must not replace. The wording
  // depends on whether the path itself is that thing or a link leading to it.
  if (const std::optional<std::string> what = WhatItIs(*info)) {
    return path + " is " + *what + "; a car is not written " +
           (info->isLink ? "through it" : "in its place");
  }
  // The existing file is loaded as a whole car only to prove that it is one; its contents are not
  // used. A damaged car therefore counts as no car and is not replaced.
  if (const LoadedCar existing = ReadCar(path); !existing.car) {
    return path + " exists and is not a car resource file (" + existing.message +
           "); it is not replaced by a car: remove or rename it first";
  }
  return std::nullopt;
}

// Passes a row of checks, each returning before WriteCar, so that a refusal leaves FILE untouched.
// The target comes first: a wrong FILE ends with the usage code even if the JSON is bad too, and
// standard input is not read for it.
int RunImport(const ImportOptions& options, std::ostream& err) {
  if (std::optional<std::string> refusal = TargetRefusal(options.file)) {
    return UsageRefusal(err, kName, *refusal);
  }
  const InputFile input = ReadInputFile(options.json, kLargestJson);
  if (!input.bytes) {
    Tell(err, kName, input.error);
    return kExitFailed;
  }
  const std::string source(ShownName(options.json));
  const ImportedCar imported = CarFromJson(*input.bytes);
  if (!imported.car) {
    Tell(err, kName,
         source + ": " + imported.refusal + "\nNothing was written to " + options.file + ".");
    return kExitFailed;
  }
  // Asked for after the JSON has been read and checked, close to the write, because an editor may
  // start in the meantime. The object remembers its answers, so it must not be kept for a later
  // write.
  EditorLocks locks;
  // The folder is looked up with --force too: the option turns the refusal into a note on the
  // error stream, and without an editor there is nothing to note.
  if (const std::optional<std::string> held = locks.HeldFolderOf(options.file)) {
    if (!options.force) {
      Tell(err, kName, EditorHoldsMessage(options.file, *held));
      return kExitInUse;
    }
    Tell(err, kName, ForcedMessage(options.file));
  }
  if (const WrittenCar written = WriteCar(*imported.car, options.file); !written) {
    Tell(err, kName, written.message + ". The file was left as it was.");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

Command AddImportCommand(CLI::App& parent) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App* app = parent.add_subcommand(
      std::string(kName),
      "Write a car resource file from the JSON of 'wrenchbay export' or 'show --json'");
  // Positional arguments are filled in the order they are added, so JSON has to be added before
  // FILE.
  app->add_option("JSON", options->json, "The JSON file, or - for standard input")->required();
  app->add_option("FILE", options->file, "The car resource file to write (atomically)")->required();
  app->add_flag("--force", options->force,
                "Write the car even while an editor is using its garage");
  app->footer(
      "Every key, type and range is checked before anything is written; a refusal names the\n"
      "key. \"file\" and \"figures\" (from show --json) are not read. An existing FILE is\n"
      "replaced only when it is a regular file, or a link to one, that loads as a car\n"
      "resource file; a car in a folder that a running editor holds is not written.\n"
      "Exit codes: 0 when written, 1 when the JSON was refused or the car not written, 64 for\n"
      "a wrong command line (FILE is no car resource file), 75 when an editor is using the\n"
      "garage.");
  // The output stream is left unnamed because the result is the file itself; messages go to the
  // error stream. The captured pointer keeps the parsed options alive.
  return {app, [options](std::ostream&, std::ostream& err) { return RunImport(*options, err); }};
}

}  // namespace wb::cli
