// The commands of the executable's command line: show, check, set, diff, export and import.
// Each is a CLI11 subcommand; the executable parses the whole command line once and then runs
// the command it chose. Data goes to `out`, messages for people to `err`.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace wb::cli {

struct Command {
  CLI::App* app = nullptr;
  std::function<int(std::ostream& out, std::ostream& err)> run;
};

Command AddShowCommand(CLI::App& parent);
Command AddCheckCommand(CLI::App& parent);
Command AddSetCommand(CLI::App& parent);
Command AddDiffCommand(CLI::App& parent);
Command AddExportCommand(CLI::App& parent);
Command AddImportCommand(CLI::App& parent);
Command AddRaceCommand(CLI::App& parent);
// The shape-file commands.
Command AddUnpackCommand(CLI::App& parent);
Command AddRenderCommand(CLI::App& parent);
Command AddShapeCommand(CLI::App& parent);

class Commands {
 public:
  // Adds every command to the executable's command line.
  explicit Commands(CLI::App& app);
  // The command the parsed command line named, if any.
  const Command* Chosen() const;
  // Runs it; a broken invariant or an unexpected exception gives the internal-error code.
  int Run(const Command& command, std::ostream& out, std::ostream& err) const;

 private:
  std::vector<Command> commands_;
};

// check's work on its own, for the benchmark: loads every named file and every CAR????.RES of
// every named folder, checks their sets' shape files, prints one line per problem.
int RunCheck(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err);

}  // namespace wb::cli
