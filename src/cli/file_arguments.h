// The files a command is given, as a shell gives them: every name as it stands, a pattern with
// "*" or "?" that names no file (the shell found no match, or it is a shell that leaves
// patterns to the program) matched in its folder as the editor matches names, and "-" for
// standard input where a command reads one car from it.
#pragma once

#include <string>
#include <vector>

namespace wb::cli {

struct FileArguments {
  std::vector<std::string> paths;
  // One line each: "CAR*.RES: no file matches", "- is given twice: standard input can be
  // read once".
  std::vector<std::string> refusals;
};

FileArguments ExpandFileArguments(const std::vector<std::string>& given);

}  // namespace wb::cli
