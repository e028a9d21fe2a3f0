#include "cli/file_arguments.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "cli/loaded_car.h"
#include "platform/files.h"

namespace wb::cli {
namespace {

bool IsPattern(std::string_view path) {
  return LastComponent(path).find_first_of("*?") != std::string_view::npos;
}

// Fewer files than this in one folder are each asked about instead.
constexpr std::size_t kListedFolderFiles = 64;

constexpr std::size_t kNoPath = SIZE_MAX;

// The paths of one folder by name: the index of one path of each name, the others of that
// name (a file given twice) linked from it through `nextOfSameName`, so that a garage of
// thousands of files costs no allocation per file.
using NamesInFolder = std::unordered_map<std::string_view, std::size_t>;

// Takes the indices of the wanted names a listing shows as regular files. A listing asks
// Wants about a name and then hands over that very name: the name's place, found in Wants,
// serves Take without a second lookup.
class RegularNames final : public EntrySink {
 public:
  explicit RegularNames(const NamesInFolder& wanted) : wanted_(wanted) {}
  bool Wants(std::string_view name) const override {
    asked_ = wanted_.find(name);
    return asked_ != wanted_.end();
  }
  void Take(std::string_view name, EntryKind kind) override {
    if (kind != EntryKind::kFile) return;
    if (asked_ == wanted_.end() || asked_->first != name) asked_ = wanted_.find(name);
    if (asked_ != wanted_.end()) found.push_back(asked_->second);
  }
  std::vector<std::size_t> found;

 private:
  const NamesInFolder& wanted_;
  mutable NamesInFolder::const_iterator asked_ = wanted_.end();
};

}  // namespace

std::vector<FoundBy> HowEachIsFound(const std::vector<std::string>& paths) {
  std::vector<FoundBy> found(paths.size(), FoundBy::kPath);
  // The files of each folder, by name, with where they are among the paths.
  std::map<std::string_view, NamesInFolder> folders;
  std::vector<std::size_t> nextOfSameName(paths.size(), kNoPath);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string_view path = paths[i];
    if (path == kStandardInput) continue;
    const std::string_view name = LastComponent(path);
    if (name.empty()) continue;
    NamesInFolder& names = folders[FolderPrefixOf(path)];
    const auto [named, first] = names.try_emplace(name, i);
    if (!first) {
      nextOfSameName[i] = named->second;
      named->second = i;
    }
  }
  for (const auto& [folder, names] : folders) {
    if (names.size() < kListedFolderFiles) continue;
    RegularNames sink(names);
    if (!ListFolderTo(folder, true, sink)) continue;
    for (std::size_t i : sink.found) {
      for (; i != kNoPath; i = nextOfSameName[i]) found[i] = FoundBy::kListing;
    }
  }
  return found;
}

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
      const std::string folder(FolderPrefixOf(path));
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
