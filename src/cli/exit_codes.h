// The exit codes of the command-line commands.
#pragma once

namespace wb::cli {

inline constexpr int kExitOk = 0;
// check found a file that fails or a set without its shape files; diff found a difference; a
// car could not be loaded or saved; an import was refused.
inline constexpr int kExitFailed = 1;
// A broken internal invariant (the fatal check), or an unexpected exception.
inline constexpr int kExitInternal = 2;
// A wrong command line: an unknown option or command, a missing argument, a NAME=VALUE that
// names no field or does not fit it.
inline constexpr int kExitUsage = 64;
// set or import would write a car in a folder that a running editor holds (sysexits'
// EX_TEMPFAIL, the code a second editor ends with).
inline constexpr int kExitInUse = 75;

}  // namespace wb::cli
