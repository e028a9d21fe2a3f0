#include "cli/commands.h"

#include <algorithm>
#include <exception>

#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "shell/fatal.h"

namespace wb::cli {

Commands::Commands(CLI::App& app)
    : commands_{AddShowCommand(app), AddCheckCommand(app),  AddSetCommand(app),
                AddDiffCommand(app), AddExportCommand(app), AddImportCommand(app)} {
  for (const Command& command : commands_) command.app->group("Commands");
}

const Command* Commands::Chosen() const {
  for (const Command& command : commands_) {
    if (command.app->parsed()) return &command;
  }
  return nullptr;
}

const CLI::App* FindCommand(const CLI::App& app, std::string_view name) {
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (sub->get_name() == name) return sub;
  }
  return nullptr;
}

std::vector<std::string> WithPositionalsAfterDoubleDash(const CLI::App& app,
                                                        std::vector<std::string> args) {
  const auto command = std::find_if(args.begin(), args.end(), [&](const std::string& arg) {
    return FindCommand(app, arg) != nullptr;
  });
  if (command == args.end()) return args;
  const auto dash = std::find(command + 1, args.end(), "--");
  if (dash == args.end()) return args;
  const CLI::App* sub = FindCommand(app, *command);
  std::vector<std::string> options, positionals;
  for (auto arg = command + 1; arg != dash; ++arg) {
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
    const bool takesValue = known && known->get_type_size_min() > 0 && !attached;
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
