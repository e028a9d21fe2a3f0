/*
 * Offers the cars and spare cars folders as command-line options, then turns what was typed into
 * folder names the settings can hold. Each named folder passes the same checks in turn: its path
 * can be converted, fits the settings, exists and is a folder. Only then are the two compared with
 * each other. The first failure ends the work with its reason in the caller's string, which is
 * written only on failure and must not be null.
 */
#include "app/garage_arguments.h"

#include <CLI/CLI.hpp>

#include "platform/files.h"

namespace wb {
namespace {

// What the folder of a prefix ending in "/" is: the folder itself, not "folder/.".
std::optional<EntryInfo> FolderEntry(std::string_view prefix) {
  // The last character is dropped unchecked, so anything longer than one character must end in
  // "/": "cars/" becomes "cars", while the root "/" stays whole.
  if (prefix.size() > 1) prefix.remove_suffix(1);
  return EntryDetails(prefix);
}

// The folder a path names, as the settings would hold it, or nothing with the reason.
std::optional<std::string> SettingsFolder(const std::string& path, std::string_view what,
                                          std::string* problem) {
  const std::string named = std::string(what) + " " + path;
  const std::optional<std::string> folder = ProgramFolderOfHostPath(path);
  if (!folder) {
    *problem = named +
               ": a path holding \"\\\" cannot be used, the game's paths take it for a "
               "separator";
    return std::nullopt;
  }
  // Measures the converted name rather than the typed one, as that is what the settings store; a
  // name of exactly kPathCapacity characters still fits.
  if (folder->size() > kPathCapacity) {
    *problem = named + ": the path is longer than the settings hold (" +
               std::to_string(kPathCapacity) + " characters); a relative one may fit";
    return std::nullopt;
  }
  const std::optional<EntryInfo> entry = FolderEntry(*folder);
  if (!entry) {
    *problem = named + " does not exist";
    return std::nullopt;
  }
  if (entry->kind != EntryKind::kFolder) {
    *problem = named + " is not a folder";
    return std::nullopt;
  }
  return folder;
}

// Compares device and inode instead of text, so two spellings of one folder, such as a relative
// and an absolute path, still match. A folder that cannot be looked up matches nothing.
bool SameFolder(const std::string& a, const std::string& b) {
  const std::optional<EntryInfo> first = FolderEntry(a);
  const std::optional<EntryInfo> second = FolderEntry(b);
  return first && second && first->device == second->device && first->inode == second->inode;
}

}  // namespace

// The parser keeps references to the fields of arguments, which must therefore outlive the parse.
void AddGarageOptions(CLI::App& app, GarageArguments& arguments, WrapHelp wrap) {
  CLI::Option* folder =
      app.add_option("DIR", arguments.folder,
                     wrap("Open the editor on this cars folder, for this run only (the settings "
                          "file keeps its own unless saved on the Config screen); a folder "
                          "named like a command goes as ./NAME or --cars NAME"))
          ->type_name("");
  app.add_option("--cars", arguments.cars, wrap("The cars folder for this run, as DIR"))
      ->type_name("DIR")
      ->excludes(folder);
  app.add_option("--spares", arguments.spares, wrap("The spare cars folder for this run"))
      ->type_name("DIR");
}

std::optional<RunFolders> RunFoldersOf(const GarageArguments& arguments, std::string* problem) {
  RunFolders folders;
  const std::string& cars = arguments.folder.empty() ? arguments.cars : arguments.folder;
  // The assignment inside the condition stores the folder and tests it at once. An empty argument
  // skips it, and carsDir stays unset, meaning that the run names no cars folder.
  if (!cars.empty() && !(folders.carsDir = SettingsFolder(cars, "the cars folder", problem))) {
    return std::nullopt;
  }
  if (!arguments.spares.empty() && !(folders.spareCarsDir = SettingsFolder(
                                         arguments.spares, "the spare cars folder", problem))) {
    return std::nullopt;
  }
  if (folders.carsDir && folders.spareCarsDir &&
      SameFolder(*folders.carsDir, *folders.spareCarsDir)) {
    *problem = "the cars folder and the spare cars folder must be two folders";
    return std::nullopt;
  }
  return folders;
}

}  // namespace wb
