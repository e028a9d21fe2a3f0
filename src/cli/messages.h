// How the commands talk to people: one line on standard error, starting with the program's
// and the command's name.
#pragma once

#include <ostream>
#include <string_view>

namespace wb::cli {

// "wrenchbay show: CARX.RES: RES file is too small"
void Tell(std::ostream& err, std::string_view command, std::string_view text);
// The line, then where to find the command's usage; returns the exit code for a wrong
// command line.
int UsageRefusal(std::ostream& err, std::string_view command, std::string_view text);

}  // namespace wb::cli
