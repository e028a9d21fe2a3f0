// wrenchbay check PATH...
#include <algorithm>
#include <map>
#include <memory>

#include "cardata/car_image.h"
#include "cardata/res_file.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "garage/car_sets.h"
#include "platform/files.h"

namespace wb::cli {
namespace {

constexpr std::string_view kName = "check";

struct CheckTally {
  int files = 0;
  int failed = 0;          // files that do not load, paths that do not exist
  int incompleteSets = 0;  // sets without all their shape files
};

bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

std::string FolderPrefix(std::string_view folder) {
  return EndsWithSeparator(folder) ? std::string(folder) : std::string(folder) + "/";
}

// The folder part of a file's path ("" for the current folder), as the file layer takes it.
std::string FolderOf(std::string_view path) {
  return std::string(path.substr(0, path.size() - LastComponent(path).size()));
}

// Reads and checks the file as the loader does, without making it the car in memory; a file
// a folder's listing has just shown as regular is opened without asking again.
void CheckLoads(const std::string& path, FoundBy foundBy, std::ostream& out, CheckTally& tally) {
  ++tally.files;
  DecodedCar car;
  FileBytes file;
  if (CarFileResult loaded = ReadCarFile(path, car, file, foundBy); !loaded) {
    out << path << ": " << loaded.message << '\n';
    ++tally.failed;
  }
}

// The shape files of the car's set, found by kind as every set operation finds them.
void CheckShapeFiles(const std::string& path, std::string_view base, const CarFileSet& set,
                     std::ostream& out, CheckTally& tally) {
  const std::vector<std::string_view> missing = MissingShapePrefixes(set);
  if (missing.empty()) return;
  out << path << ": the set has no ";
  for (std::size_t i = 0; i < missing.size(); ++i) {
    out << (i == 0 ? "" : ", ") << ExpectedShapeNames(missing[i], base);
  }
  out << '\n';
  ++tally.incompleteSets;
}

std::string_view BaseOf(std::string_view resourceName) {
  return resourceName.substr(3, 4);
}

// Every car of a folder, from one listing of it.
void CheckFolder(std::string_view folder, std::ostream& out, std::ostream& err, CheckTally& tally) {
  const std::string prefix = FolderPrefix(folder);
  const std::optional<std::map<std::string, CarFileSet>> sets = LookUpAllCarFileSets(prefix);
  if (!sets) {
    out << prefix << ": cannot list the folder\n";
    ++tally.failed;
    return;
  }
  // The resource files in the listing's order.
  std::vector<std::pair<const FoundEntry*, const CarFileSet*>> cars;
  for (const auto& [base, set] : *sets) {
    for (const FoundEntry& entry : set.resource) {
      if (entry.kind == EntryKind::kFile) cars.emplace_back(&entry, &set);
    }
  }
  std::sort(cars.begin(), cars.end(),
            [](const auto& a, const auto& b) { return NameLess(a.first->name, b.first->name); });
  for (const auto& [entry, set] : cars) {
    const std::string path = prefix + entry->name;
    CheckLoads(path, FoundBy::kListing, out, tally);
    CheckShapeFiles(path, BaseOf(entry->name), *set, out, tally);
  }
  const bool any = !cars.empty();
  if (!any) Tell(err, kName, prefix + ": no car resource files (CAR????.RES) in this folder");
}

// A file named on its own; when its name is a car's, its set is checked too.
void CheckFile(const std::string& path, std::ostream& out, CheckTally& tally) {
  CheckLoads(path, FoundBy::kPath, out, tally);
  const std::string_view name = LastComponent(path);
  if (!IsResourceFileName(name)) return;
  if (const std::optional<CarFileSet> set = LookUpCarFileSet(BaseOf(name), FolderOf(path))) {
    CheckShapeFiles(path, BaseOf(name), *set, out, tally);
  }
}

std::string Counted(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

int RunCheck(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
  CheckTally tally;
  for (const std::string& path : paths) {
    if (FolderExists(path)) {
      CheckFolder(path, out, err, tally);
    } else if (PathExists(path)) {
      CheckFile(path, out, tally);
    } else {
      out << path << ": no such file or folder\n";
      ++tally.failed;
    }
  }
  Tell(err, kName,
       Counted(tally.files, "car file", "car files") +
           " checked: " + Counted(tally.failed, "failure", "failures") + ", " +
           Counted(tally.incompleteSets, "set", "sets") + " without all their shape files");
  return tally.failed == 0 && tally.incompleteSets == 0 ? kExitOk : kExitFailed;
}

Command AddCheckCommand(CLI::App& parent) {
  auto paths = std::make_shared<std::vector<std::string>>();
  CLI::App* app = parent.add_subcommand(
      std::string(kName), "Load car files as the editor does and report every one that fails");
  app->add_option("PATH", *paths,
                  "Car resource files, and folders whose CAR????.RES files are all checked")
      ->required();
  app->footer(
      "Prints one line for each file that fails, with the loader's message, and one line for\n"
      "each car set that lacks a shape file (ST, STDA or STDB + its four characters, packed\n"
      "or unpacked). Folders are not searched below their own files.\n"
      "Exit codes: 0 when every file loads and every set is whole, 1 otherwise, 64 for a wrong\n"
      "command line.");
  return {app,
          [paths](std::ostream& out, std::ostream& err) { return RunCheck(*paths, out, err); }};
}

}  // namespace wb::cli
