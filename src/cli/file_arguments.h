// The files a command is given, as a shell gives them: every name as it stands, a pattern with
// "*" or "?" that names no file (the shell found no match, or it is a shell that leaves
// patterns to the program) matched in its folder as the editor matches names, and "-" for
// standard input where a command reads one car from it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace wb::cli {

struct FileArguments {
  std::vector<std::string> paths;
  // One line each: "CAR*.RES: no file matches", "- is given twice: standard input can be
  // read once".
  std::vector<std::string> refusals;
};

FileArguments ExpandFileArguments(const std::vector<std::string>& given);

// How each of many files is to be opened: a file that a listing of its folder has just shown
// to be a regular file (links followed) is opened without asking the system first what it
// is, as a scan of the folder opens it. Only a folder that many of the files are in is
// listed: for a few files, asking about each costs less than listing the folder.
std::vector<FoundBy> HowEachIsFound(const std::vector<std::string>& paths);

// Whether a path ends with a separator, as a folder given as "garage/" does.
inline bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}
// The folder as a prefix to which a name is appended.
inline std::string FolderPrefix(std::string_view folder) {
  return EndsWithSeparator(folder) ? std::string(folder) : std::string(folder) + "/";
}

}  // namespace wb::cli
