#include "cli/file_arguments.h"

#include <algorithm>

#include "cli/loaded_car.h"
#include "platform/files.h"

namespace wb::cli {
namespace {

bool IsPattern(std::string_view path) {
  return LastComponent(path).find_first_of("*?") != std::string_view::npos;
}

}  // namespace

FileArguments ExpandFileArguments(const std::vector<std::string>& given) {
  FileArguments result;
  result.paths.reserve(given.size());
  bool standardInput = false;
  for (const std::string& path : given) {
    if (path == kStandardInput) {
      if (standardInput) {
        result.refusals.push_back("- is given twice: standard input can be read once");
        continue;
      }
      standardInput = true;
    } else if (IsPattern(path) && !PathExists(path)) {
      const std::string_view name = LastComponent(path);
      const std::string folder = path.substr(0, path.size() - name.size());
      const std::vector<FoundEntry> found = FindFiles(path, Selection::kFiles);
      if (found.empty()) result.refusals.push_back(path + ": no file matches");
      for (const FoundEntry& entry : found) result.paths.push_back(folder + entry.name);
      continue;
    }
    result.paths.push_back(path);
  }
  return result;
}

}  // namespace wb::cli
