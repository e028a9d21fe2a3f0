/*
 * Turns argv into one action: a subcommand run on standard output and error, a scripted headless
 * editor, or the editor in a window started through the caller's callback. CLI11 writes the parsed
 * values straight into one options object, which is complete only once the parse has returned.
 * Mistyped commands are looked for before the parse, and options that do not fit together are
 * refused after it. The editor path then settles the folders and the key script before it starts
 * anything, so a refused command line never opens a display. Refusals are written to standard
 * error and their code becomes the exit code.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <string>

#include "app/garage_arguments.h"
#include "app/headless_run.h"
#include "app/program.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/input_file.h"
#include "cli/messages.h"
#include "platform/key_script.h"

namespace wb {
namespace {

// Limits only what --keys-file reads; a script given inline with --keys is not measured. The help
// text of --keys-file states the same size in words, so change both together.
constexpr std::size_t kLargestKeyScript = cli::kMebibyte;

constexpr const char* kDescription =
    "A full-screen, keyboard-driven editor for the game's car files, and commands that read\n"
    "and change car files from the shell. Run the editor in the folder that holds PITCREW3.CFG\n"
    "(it is created there on the first start), or name a cars folder for one run: wrenchbay\n"
    "DIR (./show for a folder named like a command). With no options it opens in a window.\n"
    "Every command has its own --help: wrenchbay show --help.";

constexpr const char* kExitCodes =
    "Exit codes of the editor: 0 after a confirmed quit, 2 after an internal error, 3 when a\n"
    "headless script ran out while the editor still waited for a key, 4 when a screenshot or\n"
    "a frame could not be written, 64 for a wrong command line, 69 when there is no display\n"
    "for the window, 75 when another copy of the editor is using the garage, 128 + N when\n"
    "signal N ended the editor (143 SIGTERM, 129 SIGHUP, 130 SIGINT in a headless run; in\n"
    "the window SIGINT asks the quit question). Unsaved changes to the open car are kept in\n"
    "a recovery file beside it when a signal ends the editor.";

// CLI11 keeps references to these fields, so the object must stay in place until the parse is
// over.
struct EditorOptions {
  bool headless = false;
  std::string keysFile;
  HeadlessRequest request;
  GarageArguments garage;

  // Leaves out the headless flag itself, so that RunEditor can ask whether a dependent option came
  // without it. An option given an empty value counts as not given.
  bool AnyHeadlessOption() const {
    return !request.keys.empty() || !keysFile.empty() || !request.screenshot.empty() ||
           !request.framesDir.empty() || request.refuseSvga;
  }
};

// CLI11 writes an option's description on one line; this breaks it at spaces so that it fits
// beside the option names in a terminal of 80 columns.
std::string Wrapped(std::string_view text, std::size_t width = 48) {
  // Greedy filling: a word joins the line if it still fits with its space. With width 5, "ab cd
  // ef" gives "ab cd" (2 + 1 + 2 = 5 fits), then "ef" on a new line (5 + 1 + 2 = 8 does not). A
  // word longer than the width is never split and gets a line of its own.
  std::string wrapped;
  std::size_t lineLength = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      wrapped += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      wrapped += ' ';
      ++lineLength;
    }
    wrapped += word;
    lineLength += word.size();
    // Steps over the space; after the last word this lies past the end of the text, which ends the
    // loop.
    at = end + 1;
  }
  return wrapped;
}

void AddEditorOptions(CLI::App& app, EditorOptions& options) {
  app.add_flag("--headless", options.headless, "Run without a window; keys come from a script");
  // Kept so that --keys-file can exclude it below: both fill request.keys in the end, and only one
  // may.
  CLI::Option* keys =
      app.add_option("--keys", options.request.keys,
                     Wrapped("The key script: key names (" + KeyNameList() +
                             ", in any case), \"quoted text\" typed character by character, "
                             "single characters; { ... } types a group of keys ahead as one "
                             "batch; Click(x,y), DoubleClick(x,y), Wheel(+n) and Wheel(-n) are "
                             "the mouse"))
          ->type_name("SCRIPT");
  app.add_option("--keys-file", options.keysFile,
                 Wrapped("Read the key script from a file of at most 1 MiB, or from standard "
                         "input for -"))
      ->type_name("FILE")
      ->excludes(keys);
  app.add_option("--screenshot", options.request.screenshot,
                 Wrapped("Write the frame shown when the script ran out as a PNG"))
      ->type_name("FILE");
  app.add_option("--frames", options.request.framesDir,
                 Wrapped("Write every frame shown while waiting for a key (DIR/0001.png ...)"))
      ->type_name("DIR");
  app.add_flag("--refuse-svga", options.request.refuseSvga,
               "The 256-colour driver cannot be opened");
  // The lambda supplies the default width: WrapHelp is a plain pointer to a function of one
  // argument, which Wrapped with its two parameters cannot become.
  AddGarageOptions(app, options.garage, [](std::string_view text) { return Wrapped(text); });
  app.set_version_flag("--version", std::string(kProgramTitle), "Show the version and exit");
}

// The subcommand a failed parse was in, for the message and the help it points to.
std::string CommandOf(const CLI::App& app) {
  // Holds the subcommands the parse had reached, at most one here; it is empty when the error came
  // before any, and the refusal then names no command.
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  return chosen.empty() ? std::string() : chosen.front()->get_name();
}

int RunEditor(EditorOptions& options, const std::function<int(const RunOptions&)>& runInWindow) {
  if (!options.headless && options.AnyHeadlessOption()) {
    return cli::UsageRefusal(std::cerr, "", "that option needs --headless");
  }
  std::string problem;
  // The folders are settled before the script is read, so a wrong folder is reported without first
  // waiting for a script on standard input.
  const std::optional<RunFolders> folders = RunFoldersOf(options.garage, &problem);
  if (!folders) return cli::UsageRefusal(std::cerr, "", problem);
  options.request.run.folders = *folders;
  if (!options.keysFile.empty()) {
    const cli::InputFile script = cli::ReadInputFile(options.keysFile, kLargestKeyScript);
    if (!script.bytes) return cli::UsageRefusal(std::cerr, "", "key script: " + script.error);
    // Overwrites nothing the user typed, since --keys and --keys-file exclude each other; from
    // here on both kinds of script take the same path.
    options.request.keys = *script.bytes;
  }
  if (!options.headless) return runInWindow(options.request.run);
  return RunHeadless(options.request, std::cerr);
}

}  // namespace

int RunCommandLine(int argc, char** argv,
                   const std::function<int(const RunOptions&)>& runInWindow) {
  CLI::App app(kDescription, "wrenchbay");
  app.footer(kExitCodes);
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  app.require_subcommand(0, 1);
  EditorOptions editor;
  AddEditorOptions(app, editor);
  const cli::Commands commands(app);
  // Skips the program name. With argc 0 the start is argv + 0, an empty range, where argv + 1
  // would begin beyond the end.
  std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  // Has to come before the parse: DIR takes any word, so a misspelt command would otherwise be
  // accepted as a cars folder.
  if (const std::optional<std::string> mistyped = cli::MistypedCommand(app, args)) {
    return cli::UsageRefusal(std::cerr, "", *mistyped);
  }
  try {
    args = cli::WithPositionalsAfterDoubleDash(app, std::move(args));
    // The parser takes arguments from the back: "show", "a.car" must be handed over as "a.car",
    // "show". The step above works on the typed order, so it comes first.
    std::reverse(args.begin(), args.end());  // as CLI11 takes a vector
    app.parse(args);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error, std::cout, std::cerr);  // help, version
    return cli::UsageRefusal(std::cerr, CommandOf(app), cli::WithSuggestion(app, error));
  }
  if (const cli::Command* command = commands.Chosen()) {
    // The parser accepts editor options in front of a command, so the mix is caught here. The
    // headless flag is tested by itself because AnyHeadlessOption does not cover it.
    if (editor.headless || editor.AnyHeadlessOption() || editor.garage.Any()) {
      return cli::UsageRefusal(std::cerr, "", "the editor's options cannot go with a command");
    }
    return commands.Run(*command, std::cout, std::cerr);
  }
  return RunEditor(editor, runInWindow);
}

}  // namespace wb
