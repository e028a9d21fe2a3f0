// The commands of the executable's command line: show, check, set, diff, export and import.
// Each is a CLI11 subcommand; the executable parses the whole command line once and then runs
// the command it chose. Data goes to `out`, messages for people to `err`.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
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
Command AddHelpCommand(CLI::App& parent);
Command AddCompletionCommand(CLI::App& parent);

// Every command, in the order of the help: a new command is one entry here (its manual page
// and completions follow from it).
inline constexpr Command (*kCommandTable[])(CLI::App&) = {
    AddShowCommand,   AddCheckCommand,  AddSetCommand,  AddDiffCommand,
    AddExportCommand, AddImportCommand, AddRaceCommand, AddUnpackCommand,
    AddRenderCommand, AddShapeCommand,  AddHelpCommand, AddCompletionCommand,
};

// "'shwo' is not a command; did you mean 'show'?"
std::string UnknownCommandText(const CLI::App& program, std::string_view word);
// The refusal for a first word that is meant as a command but names none, close to one;
// nothing when the word may be something else (an option, a folder to open).
std::optional<std::string> MistypedCommand(const CLI::App& program,
                                           const std::vector<std::string>& args);
// A parse error with a suggestion when it names an unknown option close to a known one.
std::string WithSuggestion(const CLI::App& program, const CLI::ParseError& error);

// The command of that name, if there is one.
const CLI::App* FindCommand(const CLI::App& app, std::string_view name);

// CLI11 2.1 takes no more values for a command's positional after "--" once it holds some, so
// the command line is read with the positionals before "--" moved after it: "diff A -- -B.RES"
// reads as meant.
std::vector<std::string> WithPositionalsAfterDoubleDash(const CLI::App& app,
                                                        std::vector<std::string> args);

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

// show's work on its own, for the benchmark.
struct ShowOptions {
  std::vector<std::string> files;
  bool json = false;
  bool csv = false;
  std::vector<std::string> get;  // --get NAME[,NAME...]
};
int RunShow(const ShowOptions& options, std::ostream& out, std::ostream& err);

}  // namespace wb::cli
