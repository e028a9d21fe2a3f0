// wrenchbay check PATH...
#include <algorithm>
#include <map>
#include <memory>

#include "cardata/car_image.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/file_arguments.h"
#include "cli/loaded_car.h"
#include "cli/messages.h"
#include "garage/car_sets.h"
#include "model/car_rules.h"
#include "platform/files.h"

namespace wb::cli {
namespace {

constexpr std::string_view kName = "check";

struct CheckTally {
  int files = 0;
  int failed = 0;          // files that do not load, paths that do not exist
  int incompleteSets = 0;  // sets without all their shape files
  int warnings = 0;        // rules of the cars broken
};

// Reads and checks the file as the loader does, without making it the car in memory, and
// then the car's rules; a file a folder's listing has just shown as regular is opened
// without asking again.
void CheckLoads(const std::string& path, FoundBy foundBy, std::ostream& out, CheckTally& tally) {
  ++tally.files;
  const LoadedCar loaded = ReadCar(path, foundBy);
  if (!loaded.car) {
    out << loaded.message << '\n';
    ++tally.failed;
    return;
  }
  Car().carImage = loaded.car->image;  // the rules read the record in memory
  for (const RuleWarning& warning : BrokenRules()) {
    out << ShownName(path) << ": warning: " << warning.text << '\n';
    ++tally.warnings;
  }
}

// An entry named like a car's resource file that is no file: a folder, a FIFO, a device or a
// link that leads nowhere. The game would stumble on it as on a broken car.
void ReportNotAFile(const std::string& path, std::ostream& out, CheckTally& tally) {
  ++tally.files;
  ++tally.failed;
  const std::optional<EntryInfo> info = EntryDetails(path);
  const std::optional<std::string> what = info ? WhatItIs(*info) : std::nullopt;
  out << path << " is " << what.value_or("not a regular file") << ", not a car resource file\n";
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
  // The resource files in the listing's order. A car whose resource file is there in two
  // letter cases is reported once, as the Garage shows it: neither file is the car's.
  std::vector<std::pair<const FoundEntry*, const CarFileSet*>> cars;
  for (const auto& [base, set] : *sets) {
    if (const FileStatus one = CheckSingleResourceFile(set); !one) {
      out << prefix << set.resource.front().name << ": " << one.message
          << " Rename one of them; the editor opens neither.\n";
      ++tally.files;
      ++tally.failed;
      continue;
    }
    for (const FoundEntry& entry : set.resource) cars.emplace_back(&entry, &set);
  }
  std::sort(cars.begin(), cars.end(),
            [](const auto& a, const auto& b) { return NameLess(a.first->name, b.first->name); });
  for (const auto& [entry, set] : cars) {
    const std::string path = prefix + entry->name;
    if (entry->kind != EntryKind::kFile) {
      ReportNotAFile(path, out, tally);
      continue;
    }
    CheckLoads(path, FoundBy::kListing, out, tally);
    CheckShapeFiles(path, BaseOf(entry->name), *set, out, tally);
  }
  if (cars.empty()) {
    Tell(err, kName, prefix + ": no car resource files (CAR????.RES) in this folder");
  }
}

// A file named on its own; when its name is a car's, its set is checked too.
void CheckFile(const std::string& path, std::ostream& out, CheckTally& tally) {
  CheckLoads(path, FoundBy::kPath, out, tally);
  const std::string_view name = LastComponent(path);
  const std::optional<EntryInfo> info = EntryDetails(path);
  if (!IsResourceFileName(name) || !info || info->kind != EntryKind::kFile) return;
  if (const std::optional<CarFileSet> set = LookUpCarFileSet(BaseOf(name), FolderPrefixOf(path))) {
    CheckShapeFiles(path, BaseOf(name), *set, out, tally);
  }
}

std::string Counted(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

int RunCheck(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
  CheckTally tally;
  const FileArguments files = ExpandFileArguments(paths);
  for (const std::string& refusal : files.refusals) {
    out << refusal << '\n';
    ++tally.failed;
  }
  for (const std::string& path : files.paths) {
    if (path == kStandardInput) {
      CheckLoads(path, FoundBy::kPath, out, tally);
    } else if (FolderExists(path)) {
      CheckFolder(path, out, err, tally);
    } else if (PathExists(path)) {
      CheckFile(path, out, tally);
    } else if (EntryDetails(path)) {
      ReportNotAFile(path, out, tally);  // a link that leads nowhere
    } else {
      out << path << ": no such file or folder\n";
      ++tally.failed;
    }
  }
  Tell(err, kName,
       Counted(tally.files, "car file", "car files") +
           " checked: " + Counted(tally.failed, "failure", "failures") + ", " +
           Counted(tally.incompleteSets, "set", "sets") + " without all their shape files, " +
           Counted(tally.warnings, "warning", "warnings"));
  const bool clean = tally.failed == 0 && tally.incompleteSets == 0 && tally.warnings == 0;
  return clean ? kExitOk : kExitFailed;
}

Command AddCheckCommand(CLI::App& parent) {
  auto paths = std::make_shared<std::vector<std::string>>();
  CLI::App* app = parent.add_subcommand(
      std::string(kName), "Load car files as the editor does and report every one that fails");
  app->add_option("PATH", *paths,
                  "Car resource files, and folders whose CAR????.RES files are all checked")
      ->required();
  app->footer(
      "Prints one line for each file that fails, with the loader's message (a folder, FIFO,\n"
      "device or broken link named like a car file fails as what it is, and a car whose\n"
      "resource file is there in two letter cases fails once), one line for each\n"
      "car set that lacks a shape file (ST, STDA or STDB + its four characters, packed or\n"
      "unpacked), and one line 'FILE: warning: ...' for each rule a car breaks: 1 to 6 gears,\n"
      "a ratio for every gear in use, idleRpm < shiftDownRpm < shiftUpRpm <= maxRpm, wheel\n"
      "coordinates that balance, at most 104 speedometer and 128 rev meter positions. Folders\n"
      "are not searched below their own files.\n"
      "Exit codes: 0 when every file loads, every set is whole and no rule is broken, 1\n"
      "otherwise, 64 for a wrong command line.");
  return {app,
          [paths](std::ostream& out, std::ostream& err) { return RunCheck(*paths, out, err); }};
}

}  // namespace wb::cli
