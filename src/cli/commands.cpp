/*
 * Connects the commands to the parser: registers them from kCommandTable, finds the one the parsed
 * line chose, runs it and turns a failure into an exit code. WithPositionalsAfterDoubleDash
 * reorders the arguments before the parse, and WithSuggestion improves the message when the parse
 * fails. Both look commands up in the CLI11 tree, so Commands must be constructed first, and
 * Chosen tells something only after the parse.
 */
#include "cli/commands.h"

#include <algorithm>
#include <exception>
#include <sstream>

#include "cli/command_docs.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/suggestions.h"
#include "platform/files.h"
#include "shell/fatal.h"

namespace wb::cli {

Commands::Commands(CLI::App& app) {
  for (const auto add : kCommandTable) {
    commands_.push_back(add(app));
    // This group is what CommandsOf filters by; without it a command would be missing from the
    // manual page, the completions and the suggestions.
    commands_.back().app->group(std::string(kCommandsGroup));
  }
}

const Command* Commands::Chosen() const {
  for (const Command& command : commands_) {
    // The pointer goes into commands_, so it is good only as long as this object lives.
    if (command.app->parsed()) return &command;
  }
  return nullptr;
}

const CLI::App* FindCommand(const CLI::App& app, std::string_view name) {
  // The filter that accepts everything matters: without one, CLI11 returns just the subcommands
  // that were parsed.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (sub->get_name() == name) return sub;
  }
  return nullptr;
}

std::optional<std::string> MistypedCommand(const CLI::App& program,
                                           const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  const std::string& word = args.front();
  if (word.empty() || word.front() == '-' || FindCommand(program, word) || PathExists(word)) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (const CLI::App* command : CommandsOf(program)) names.push_back(command->get_name());
  // The views point into the strings of names, so names must be complete before this line and
  // unchanged after it.
  const std::vector<std::string_view> views(names.begin(), names.end());
  if (!ClosestName(word, views)) return std::nullopt;
  return UnknownCommandText(program, word);
}

std::string WithSuggestion(const CLI::App& program, const CLI::ParseError& error) {
  std::string text = error.what();
  // "The following argument was not expected: --jsno": an option close to one of the
  // command's (or the program's) own.
  const std::size_t colon = text.rfind(": ");
  if (!dynamic_cast<const CLI::ExtrasError*>(&error) || colon == std::string::npos) return text;
  std::istringstream extras(text.substr(colon + 2));
  std::string word;
  extras >> word;
  if (!word.starts_with("--")) {
    if (const auto mistyped = MistypedCommand(program, {word})) return *mistyped;
    return text;
  }
  // Without a filter these are the parsed subcommands, so the options compared are those of the
  // command in use, or the program's own if none was reached.
  const std::vector<CLI::App*> chosen = program.get_subcommands();
  const CLI::App& app = chosen.empty() ? program : *chosen.front();
  std::vector<std::string> names;
  for (const CLI::Option* option : OptionsOf(app)) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  const std::vector<std::string_view> views(names.begin(), names.end());
  // "--jsno=1" is compared as "--jsno"; without a "=" the whole word is taken.
  const std::string given = word.substr(0, word.find('='));
  if (const std::optional<std::string> like = ClosestName(given, views)) {
    text += "; did you mean " + *like + "?";
  }
  return text;
}

std::vector<std::string> WithPositionalsAfterDoubleDash(const CLI::App& app,
                                                        std::vector<std::string> args) {
  // For "diff A --json -- -B.RES" the result is "diff --json -- A -B.RES": options stay before the
  // dashes, positionals go after them, each in their old order.
  const auto command = std::find_if(args.begin(), args.end(), [&](const std::string& arg) {
    return FindCommand(app, arg) != nullptr;
  });
  if (command == args.end()) return args;
  const auto dash = std::find(command + 1, args.end(), "--");
  if (dash == args.end()) return args;
  const CLI::App* sub = FindCommand(app, *command);
  std::vector<std::string> options, positionals;
  for (auto arg = command + 1; arg != dash; ++arg) {
    // A lone "-" stands for standard input and so counts as a positional.
    const bool option = arg->size() > 1 && arg->front() == '-';
    if (!option) {
      positionals.push_back(*arg);
      continue;
    }
    options.push_back(*arg);
    // "--output=X" and "-oX" hold their value; "--output X" and "-o X" take the next word.
    const bool isLong = arg->starts_with("--");
    const std::string name = isLong ? arg->substr(0, arg->find('=')) : arg->substr(0, 2);
    const bool attached = isLong ? arg->find('=') != std::string::npos : arg->size() > 2;
    const CLI::Option* known = sub->get_option_no_throw(name);
    const bool takesValue = known && TakesValue(*known) && !attached;
    // The value moves along with its option, or it would end up among the positionals. The "--"
    // itself is never taken as a value.
    if (takesValue && arg + 1 != dash) options.push_back(*++arg);
  }
  std::vector<std::string> result(args.begin(), command + 1);
  result.insert(result.end(), options.begin(), options.end());
  result.push_back("--");
  result.insert(result.end(), positionals.begin(), positionals.end());
  result.insert(result.end(), dash + 1, args.end());
  return result;
}

int Commands::Run(const Command& command, std::ostream& out, std::ostream& err) const {
  const std::string name = command.app->get_name();
  try {
    const int code = command.run(out, err);
    // Buffered output may fail only when it is flushed, so the stream is tested after this; a
    // failed write replaces the command's own code.
    out.flush();
    if (!out) {
      Tell(err, name, "cannot write to standard output");
      return kExitFailed;
    }
    return code;
  } catch (const FatalError& error) {
    Tell(err, name, "internal error: " + error.Message());
  } catch (const std::exception& error) {
    Tell(err, name, std::string("internal error: ") + error.what());
  }
  return kExitInternal;
}

}  // namespace wb::cli
