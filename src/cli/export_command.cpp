// wrenchbay export FILE... [-o OUT]
#include <memory>

#include "cli/car_json.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/file_arguments.h"
#include "cli/messages.h"
#include "cli/shape_output.h"
#include "platform/files.h"
#include "shell/utilities.h"

namespace wb::cli {
namespace {

constexpr std::string_view kName = "export";

// The fields are bound to the parser by AddExportCommand and filled when the command line is
// parsed. The files are still as typed here, patterns included.
struct ExportOptions {
  std::vector<std::string> files;
  std::string output;  // "" or "-" for standard output
};

// A folder of exactly that name: the export's output path is taken exactly as typed.
bool IsFolderExactly(const std::string& path) {
  // A trailing separator settles it without asking the file system, so "out/" counts as a folder
  // even when nothing of that name exists. Without one only an existing folder counts, and a
  // missing name is taken as a file to create.
  if (EndsWithSeparator(path)) return true;
  const std::optional<EntryInfo> info = CurrentFileSystem().Info(HostPath(path));
  return info && info->kind == EntryKind::kFolder;
}

// CARDEMO.RES gives CARDEMO.json.
std::string JsonNameOf(std::string_view path) {
  // The folder is dropped and the extension is compared in upper case, while the name keeps its
  // own spelling: "cars/Car1.res" gives "Car1.json". A name with another ending keeps it, so
  // "CAR1.BAK" gives "CAR1.BAK.json".
  std::string name(LastComponent(path));
  if (UpperCase(name).ends_with(".RES")) name.resize(name.size() - 4);
  return name + ".json";
}

// Where each car's JSON goes: standard output (""), a file, or a file in a folder.
struct Destinations {
  // Parallel to the expanded paths: outputs[i] is for paths[i]. It may be incomplete when refusal
  // is set, so refusal has to be looked at first.
  std::vector<std::string> outputs;
  std::string refusal;
};

// Settles every destination before a single car is read, so that a refused -o leaves nothing half
// exported.
Destinations DestinationsOf(const std::vector<std::string>& paths, const std::string& output) {
  Destinations result;
  if (ToStandardOutput(output)) {
    // One empty entry for each path keeps the indices in step; the cars then follow one another on
    // the same stream.
    result.outputs.assign(paths.size(), "");
    return result;
  }
  if (!IsFolderExactly(output)) {
    if (paths.size() > 1) {
      result.refusal = "-o " + output + ": with more than one car, -o names a folder";
    } else if (IsCarFile(output)) {
      result.refusal = output +
                       " is a car resource file; the export is JSON and is not written over it "
                       "(name it CAR....json, for example)";
    } else {
      result.refusal = RefusalOfOutput(output, ShapeOutput::kOtherFile);
      // At most one path gets here. When no pattern matched there is none, and this entry goes
      // unused.
      if (result.refusal.empty()) result.outputs.push_back(output);
    }
    return result;
  }
  for (const std::string& path : paths) {
    // Only a folder needs a name made from the path; "-" has none to offer.
    if (path == kStandardInput) {
      result.refusal =
          "standard input has no name to give its export in " + output + "; export it with -o FILE";
      return result;
    }
    const std::string destination = FolderPrefix(output) + JsonNameOf(path);
    // A name in the folder may be a link to one of the game's files.
    result.refusal = RefusalOfOutput(destination, ShapeOutput::kOtherFile);
    if (!result.refusal.empty()) return result;
    // Cars from different folders can share a name: "a/CAR1.RES" and "b/CAR1.RES" both give
    // "CAR1.json" in the folder, and the second would replace the first. Each earlier path added
    // exactly one output, so paths[i] is the car that claimed outputs[i].
    for (std::size_t i = 0; i < result.outputs.size(); ++i) {
      if (result.outputs[i] == destination) {
        result.refusal = paths[i] + " and " + path + " would both be exported to " + destination;
        return result;
      }
    }
    result.outputs.push_back(destination);
  }
  return result;
}

int ExportOne(const std::string& path, const std::string& destination, std::ostream& out,
              std::ostream& err) {
  const LoadedCar loaded = ReadCar(path);
  if (!loaded.car) {
    Tell(err, kName, loaded.message);
    return kExitFailed;
  }
  // The text is complete before WriteOutput is called, which gets a view of its bytes; text must
  // therefore live until that call returns.
  const std::string text = CarJsonText(ShownName(path), *loaded.car);
  return WriteOutput(kName, destination,
                     {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, out, err);
}

// Exports what it can: a pattern without a match or a car that fails is reported, the others are
// still written, and the exit code tells of the failure at the end. Only a refused destination
// stops the whole command, before the first car.
int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err) {
  const FileArguments files = ExpandFileArguments(options.files);
  for (const std::string& refusal : files.refusals) Tell(err, kName, refusal);
  const Destinations destinations = DestinationsOf(files.paths, options.output);
  if (!destinations.refusal.empty()) return UsageRefusal(err, kName, destinations.refusal);
  int code = files.refusals.empty() ? kExitOk : kExitFailed;
  for (std::size_t i = 0; i < files.paths.size(); ++i) {
    if (ExportOne(files.paths[i], destinations.outputs[i], out, err) != kExitOk) {
      code = kExitFailed;
    }
  }
  return code;
}

}  // namespace

Command AddExportCommand(CLI::App& parent) {
  auto options = std::make_shared<ExportOptions>();
  CLI::App* app =
      parent.add_subcommand(std::string(kName), "Write whole cars as JSON, for version control");
  app->add_option("FILE", options->files,
                  "Car resource files, patterns such as CAR*.RES, or - for standard input")
      ->required();
  app->add_option("-o,--output", options->output,
                  "The JSON file to write (atomically), or the folder to write CARxxxx.json\n"
                  "files in; standard output when left out or -")
      ->type_name("OUT");
  app->footer(
      "The JSON is the layout of 'wrenchbay show --json' (format 1) without the figures: every\n"
      "named field by name, the texts as Unicode and the bytes no field names as hex with their\n"
      "offsets, so that 'wrenchbay import' writes the file the editor's F10 would write for this\n"
      "car. OUT is written exactly as typed, never under another spelling of its name; a car\n"
      "resource file is never written over.\n"
      "Exit codes: 0 when written, 1 when a car could not be loaded or its JSON not written, 64\n"
      "for a wrong command line.");
  // The lambda's copy of the shared pointer keeps the options alive after this function returns;
  // the parser holds references to their fields and fills them later.
  return {app, [options](std::ostream& out, std::ostream& err) {
            return RunExport(*options, out, err);
          }};
}

}  // namespace wb::cli
