/*
 * Formats the commands' error lines; an empty command name drops out together with its blank,
 * giving "wrenchbay: ..." and "Try 'wrenchbay --help'.".
 */
#include "cli/messages.h"

#include "cli/exit_codes.h"

namespace wb::cli {

void Tell(std::ostream& err, std::string_view command, std::string_view text) {
  err << "wrenchbay";
  if (!command.empty()) err << ' ' << command;
  err << ": " << text << '\n';
}

int UsageRefusal(std::ostream& err, std::string_view command, std::string_view text) {
  Tell(err, command, text);
  err << "Try 'wrenchbay " << command << (command.empty() ? "" : " ") << "--help'.\n";
  return kExitUsage;
}

}  // namespace wb::cli
