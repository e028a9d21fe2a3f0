// The garage the editor opens when the command line names one: `wrenchbay DIR` or
// `--cars DIR` for the cars folder, `--spares DIR` for the spare cars folder, for this run
// only (the settings file keeps its own until the user saves on the Config screen).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/settings.h"

namespace CLI {
class App;
}

namespace wb {

struct GarageArguments {
  std::string folder;  // DIR
  std::string cars;    // --cars DIR
  std::string spares;  // --spares DIR
  bool Any() const { return !folder.empty() || !cars.empty() || !spares.empty(); }
};

// Breaks a help text into lines that fit beside the option names.
using WrapHelp = std::string (*)(std::string_view text);

// The positional DIR and the two options, the first two excluding each other.
void AddGarageOptions(CLI::App& app, GarageArguments& arguments, WrapHelp wrap);

// The run's folders as the settings hold them; nothing, with what to tell the user, when a
// folder does not exist, is no folder, cannot be named by the program's paths or does not
// fit the settings, or when both are one folder.
std::optional<RunFolders> RunFoldersOf(const GarageArguments& arguments, std::string* problem);

}  // namespace wb
