// wrenchbay help [COMMAND] [--man], wrenchbay completion SHELL
#include <memory>

#include "cli/command_docs.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/suggestions.h"

namespace wb::cli {
namespace {

struct HelpOptions {
  std::string command;
  bool man = false;
};

// Joins the names with ", ", putting the separator before each name but the first.
std::string CommandNames(const CLI::App& program) {
  std::string names;
  for (const CLI::App* command : CommandsOf(program)) {
    names += (names.empty() ? "" : ", ") + command->get_name();
  }
  return names;
}

// Picks one of four outcomes in a fixed order: the manual page, the program's help, one command's
// help, or a usage refusal for a word that names no command. With --man a COMMAND given as well is
// not looked at.
int RunHelp(const CLI::App& program, const HelpOptions& options, std::ostream& out,
            std::ostream& err) {
  if (options.man) {
    WriteManPage(out, program, WRENCHBAY_VERSION);
    return kExitOk;
  }
  // As --help prints them: App::help() would give the help command's own help, since it
  // is the command the line chose.
  const auto formatter = program.get_formatter();
  // COMMAND is optional, and its default empty string stands for the program itself.
  if (options.command.empty()) {
    out << formatter->make_help(&program, program.get_name(), CLI::AppFormatMode::Normal);
    return kExitOk;
  }
  if (const CLI::App* command = FindCommand(program, options.command)) {
    // The program's name is put in front so that the usage line reads as the user types it,
    // "wrenchbay export" rather than "export".
    out << formatter->make_help(command, program.get_name() + " " + command->get_name(),
                                CLI::AppFormatMode::Normal);
    return kExitOk;
  }
  return UsageRefusal(err, "help", UnknownCommandText(program, options.command));
}

}  // namespace

// Offers one close name if ClosestName finds one, and otherwise lists all the commands, so the
// message gives the user something to go on either way.
std::string UnknownCommandText(const CLI::App& program, std::string_view word) {
  std::vector<std::string> names;
  for (const CLI::App* command : CommandsOf(program)) names.push_back(command->get_name());
  // The views point into the strings of names, so names must be complete before this line and must
  // not change while views is in use.
  const std::vector<std::string_view> views(names.begin(), names.end());
  std::string text = "'" + std::string(word) + "' is not a command";
  if (const std::optional<std::string> like = ClosestName(word, views)) {
    return text + "; did you mean '" + *like + "'?";
  }
  return text + "; the commands are " + CommandNames(program);
}

Command AddHelpCommand(CLI::App& parent) {
  auto options = std::make_shared<HelpOptions>();
  CLI::App* app = parent.add_subcommand("help", "Show the help of the program or of a command");
  app->add_option("COMMAND", options->command, "The command whose help to show");
  app->add_flag("--man", options->man,
                "Print the manual page (roff), as the build writes it for man");
  // The program is kept by pointer and asked about its commands only when help runs, so parent
  // must outlive the returned command.
  const CLI::App* program = &parent;
  return {app, [program, options](std::ostream& out, std::ostream& err) {
            return RunHelp(*program, *options, out, err);
          }};
}

Command AddCompletionCommand(CLI::App& parent) {
  auto shell = std::make_shared<std::string>();
  CLI::App* app = parent.add_subcommand(
      "completion", "Print the shell's completion of commands, options and files");
  // The parser turns down any other word, as well as a missing one, so WriteCompletion is reached
  // only with one of these three names, in lower case.
  app->add_option("SHELL", *shell, "bash, zsh or fish")
      ->required()
      ->check(CLI::IsMember({"bash", "zsh", "fish"}));
  app->footer(
      "Installed by 'cmake --install' where the shells look; to use it right away:\n"
      "  bash: source <(wrenchbay completion bash)\n"
      "  zsh:  wrenchbay completion zsh > \"${fpath[1]}/_wrenchbay\"\n"
      "  fish: wrenchbay completion fish | source");
  const CLI::App* program = &parent;
  // The captured shared pointer keeps the string the parser writes to alive until the command
  // runs.
  return {app, [program, shell](std::ostream& out, std::ostream&) {
            WriteCompletion(out, *program, *shell);
            return kExitOk;
          }};
}

}  // namespace wb::cli
