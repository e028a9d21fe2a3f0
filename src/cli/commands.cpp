#include "cli/commands.h"

#include <exception>

#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "shell/fatal.h"

namespace wb::cli {

Commands::Commands(CLI::App& app)
    : commands_{AddShowCommand(app), AddCheckCommand(app),  AddSetCommand(app),
                AddDiffCommand(app), AddExportCommand(app), AddImportCommand(app),
                AddRaceCommand(app)} {
  for (const auto add : {AddUnpackCommand, AddRenderCommand, AddShapeCommand}) {
    commands_.push_back(add(app));
  }
  for (const Command& command : commands_) command.app->group("Commands");
}

const Command* Commands::Chosen() const {
  for (const Command& command : commands_) {
    if (command.app->parsed()) return &command;
  }
  return nullptr;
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
