// The executable's command line: a command (show, check, set, diff, export, import), or the
// editor with its options, headless or in a window.
#pragma once

#include <functional>

#include "app/program.h"

namespace wb {

// Parses the command line and runs what it asks for; runInWindow starts the interactive
// editor with the run's options. Returns the exit code.
int RunCommandLine(int argc, char** argv, const std::function<int(const RunOptions&)>& runInWindow);

}  // namespace wb
