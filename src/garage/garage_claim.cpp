#include "garage/garage_claim.h"

#include <algorithm>
#include <string>

#include "garage/kept_scan.h"
#include "garage/set_journal.h"
#include "shell/settings.h"

namespace wb {
namespace {

// Keeps the names of a folder's sub-folders (not hidden) as a listing reads them. A name
// holding a separator would name another folder once it is part of a path.
class SubFoldersSink final : public EntrySink {
 public:
  bool Wants(std::string_view name) const override {
    return name.front() != '.' && name.find_first_of("\\/") == std::string_view::npos;
  }
  void Take(std::string_view name, EntryKind kind) override {
    if (kind == EntryKind::kFolder) names.emplace_back(name);
  }
  std::vector<std::string> names;
};

// The folder and its sub-folders (the spare folders), whose writes may have been cut off. The
// folder's one listing also fills the spare list's kept scan, for the scan that follows. A
// sub-folder that is a link leads out of the tree, and is never cleared.
void RemoveStaleTemporaryFilesBelow(std::string_view folder) {
  SubFoldersSink subFolders;
  KeptScan& spares = KeptSparesScan();
  EntrySinkPair both(subFolders, spares);
  bool listed = false;
  spares.BeginListing(folder);
  RemoveStaleTemporaryFiles(folder, both, listed);
  spares.EndListing(listed);
  for (const std::string& name : subFolders.names) {
    const std::string subFolder = std::string(folder) + name;
    const std::optional<EntryInfo> info = ExactEntryDetails(subFolder);
    if (!info || info->isLink || info->kind != EntryKind::kFolder) continue;
    RemoveStaleTemporaryFiles(subFolder + "\\");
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
  startCleaned_ = false;
  // Its stale temporary files go once the settings tell whether it is the cars folder too,
  // which is then listed once for both; a cut-off write of the settings file itself is put
  // right before the settings are read.
  FileStatus claimed = Claim("", start_);
  if (claimed) FinishCutOffWrite(kSettingsFileName);
  return claimed;
}

void GarageClaim::CleanStartFolder(bool isCarsFolder) {
  if (!startCleaned_ && !isCarsFolder) RemoveStaleTemporaryFiles("");
  startCleaned_ = true;
}

bool GarageClaim::IsStartFolder(std::string_view folder) const {
  const std::optional<EntryInfo> info = EntryDetails(folder.empty() ? "." : folder);
  return info && std::any_of(start_.begin(), start_.end(), [&](const HeldFolder& held) {
           return held.device == info->device && held.inode == info->inode;
         });
}

FileStatus GarageClaim::ClaimGarageFolders() {
  garage_.clear();
  const Settings& settings = CurrentSettings();
  // The cars folder is listed once: for its stale temporary files, for the scan of its cars
  // that follows, and for the spelling of the spare folder when that lies in it.
  ExpectFolder(settings.spareCarsDir);
  const bool carsIsStart = IsStartFolder(settings.carsDir);
  if (FileStatus status = Claim(settings.carsDir, garage_); !status) {
    garage_.clear();
    CleanStartFolder(false);
    return status;
  }
  KeptScan& cars = KeptCarsScan();
  bool listed = false;
  cars.BeginListing(settings.carsDir);
  RemoveStaleTemporaryFiles(settings.carsDir, cars, listed);
  cars.EndListing(listed);
  CleanStartFolder(carsIsStart);
  if (FileStatus status = Claim(settings.spareCarsDir, garage_); !status) {
    garage_.clear();
    return status;
  }
  RemoveStaleTemporaryFilesBelow(settings.spareCarsDir);
  FinishCutOffSetOperation(settings.carsDir, settings.spareCarsDir);
  return FileStatus::Ok();
}

void GarageClaim::ReleaseAll() {
  garage_.clear();
  start_.clear();
}

}  // namespace wb
