#include "garage/garage_claim.h"

#include <algorithm>
#include <string>

#include "shell/settings.h"

namespace wb {
namespace {

// The folder and its sub-folders (the spare folders), whose writes may have been cut off.
void RemoveStaleTemporaryFilesBelow(std::string_view folder) {
  RemoveStaleTemporaryFiles(folder);
  const std::optional<std::vector<FoundEntry>> entries = ListFolderEntries(folder);
  if (!entries) return;
  for (const FoundEntry& entry : *entries) {
    if (entry.kind == EntryKind::kFolder) {
      RemoveStaleTemporaryFiles(std::string(folder) + entry.name + "\\");
    }
  }
}

}  // namespace

bool GarageClaim::IsHeld(const EntryInfo& folder) const {
  const auto same = [&](const HeldFolder& held) {
    return held.device == folder.device && held.inode == folder.inode;
  };
  return std::any_of(start_.begin(), start_.end(), same) ||
         std::any_of(garage_.begin(), garage_.end(), same);
}

FileStatus GarageClaim::Claim(std::string_view folder, std::vector<HeldFolder>& into) {
  const std::optional<EntryInfo> info = EntryDetails(folder.empty() ? "." : folder);
  // A folder that is not there holds nothing to protect yet.
  if (!info || info->kind != EntryKind::kFolder || IsHeld(*info)) return FileStatus::Ok();
  HeldFolder held{info->device, info->inode, FolderLock()};
  if (FileStatus status = held.lock.Acquire(folder); !status) return status;
  into.push_back(std::move(held));
  return FileStatus::Ok();
}

FileStatus GarageClaim::ClaimStartFolder() {
  start_.clear();
  if (FileStatus status = Claim("", start_); !status) return status;
  RemoveStaleTemporaryFiles("");
  return FileStatus::Ok();
}

FileStatus GarageClaim::ClaimGarageFolders() {
  garage_.clear();
  const Settings& settings = CurrentSettings();
  for (const std::string* folder : {&settings.carsDir, &settings.spareCarsDir}) {
    if (FileStatus status = Claim(*folder, garage_); !status) {
      garage_.clear();
      return status;
    }
  }
  RemoveStaleTemporaryFiles(settings.carsDir);
  RemoveStaleTemporaryFilesBelow(settings.spareCarsDir);
  return FileStatus::Ok();
}

void GarageClaim::ReleaseAll() {
  garage_.clear();
  start_.clear();
}

}  // namespace wb
