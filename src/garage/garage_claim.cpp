#include "garage/garage_claim.h"

#include <algorithm>
#include <string>

#include "garage/car_sets.h"
#include "garage/folder_bounds.h"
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
    return name.front() != '.' && IsPlainFolderName(name);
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

GarageClaim::HeldFolder* GarageClaim::Held(const EntryInfo& folder,
                                           std::vector<HeldFolder>& among) {
  for (HeldFolder& held : among) {
    if (held.device == folder.device && held.inode == folder.inode) return &held;
  }
  return nullptr;
}

FileStatus GarageClaim::Claim(std::string_view folder, Role role, std::vector<HeldFolder>& taken) {
  const std::optional<EntryInfo> info = EntryDetails(folder.empty() ? "." : folder);
  // A folder that is not there holds nothing to protect yet.
  if (!info || info->kind != EntryKind::kFolder) return FileStatus::Ok();
  HeldFolder* held = Held(*info, held_);
  if (!held) held = Held(*info, taken);
  if (held) {
    held->roles |= role;
    return FileStatus::Ok();
  }
  HeldFolder claimed{info->device, info->inode, FolderLock(), role};
  if (FileStatus status = claimed.lock.Acquire(folder); !status) {
    return FileStatus::Failed(FileError::kBusy,
                              "Another copy of the editor is using " + FolderText(folder) + ".");
  }
  taken.push_back(std::move(claimed));
  return FileStatus::Ok();
}

std::vector<uint8_t> GarageClaim::DropRoles(uint8_t roles) {
  std::vector<uint8_t> before;
  for (HeldFolder& held : held_) {
    before.push_back(held.roles);
    held.roles &= static_cast<uint8_t>(~roles);
  }
  return before;
}

void GarageClaim::RestoreRoles(const std::vector<uint8_t>& before) {
  for (std::size_t i = 0; i < held_.size(); ++i) held_[i].roles = before[i];
}

void GarageClaim::Commit(std::vector<HeldFolder>& taken) {
  std::erase_if(held_, [](const HeldFolder& held) { return held.roles == 0; });
  for (HeldFolder& claimed : taken) held_.push_back(std::move(claimed));
  taken.clear();
}

FileStatus GarageClaim::FoldersAreNow(std::optional<std::string_view> carsFolder,
                                      std::optional<std::string_view> spareCarsFolder) {
  // The roles are given out afresh; a folder keeps its lock while any role is left to it.
  const std::vector<uint8_t> before =
      DropRoles(static_cast<uint8_t>((carsFolder ? kCars : 0) | (spareCarsFolder ? kSpares : 0)));
  std::vector<HeldFolder> taken;
  FileStatus status = FileStatus::Ok();
  if (carsFolder) status = Claim(*carsFolder, kCars, taken);
  if (status && spareCarsFolder) status = Claim(*spareCarsFolder, kSpares, taken);
  if (!status) {
    RestoreRoles(before);  // the new locks go with `taken`
    return status;
  }
  Commit(taken);
  return FileStatus::Ok();
}

FileStatus GarageClaim::ClaimStartFolder() {
  held_.clear();
  startCleaned_ = false;
  // Its stale temporary files go once the settings tell whether it is the cars folder too,
  // which is then listed once for both; a cut-off write of the settings file itself is put
  // right before the settings are read.
  std::vector<HeldFolder> taken;
  FileStatus status = Claim("", kStart, taken);
  Commit(taken);
  if (status) FinishCutOffWrite(kSettingsFileName);
  return status;
}

void GarageClaim::CleanStartFolder(bool isCarsFolder) {
  if (!startCleaned_ && !isCarsFolder) RemoveStaleTemporaryFiles("");
  startCleaned_ = true;
}

bool GarageClaim::IsStartFolder(std::string_view folder) {
  const std::optional<EntryInfo> info = EntryDetails(folder.empty() ? "." : folder);
  const HeldFolder* held = info ? Held(*info, held_) : nullptr;
  return held && (held->roles & kStart) != 0;
}

FileStatus GarageClaim::ClaimGarageFolders() {
  const Settings& settings = CurrentSettings();
  // The cars folder is listed once: for its stale temporary files, for the scan of its cars
  // that follows, and for the spelling of the spare folder when that lies in it.
  ExpectFolder(settings.spareCarsDir);
  const bool carsIsStart = IsStartFolder(settings.carsDir);
  const std::vector<uint8_t> before = DropRoles(kCars | kSpares);
  std::vector<HeldFolder> taken;
  if (FileStatus status = Claim(settings.carsDir, kCars, taken); !status) {
    RestoreRoles(before);
    CleanStartFolder(false);
    return status;
  }
  KeptScan& cars = KeptCarsScan();
  bool listed = false;
  cars.BeginListing(settings.carsDir);
  RemoveStaleTemporaryFiles(settings.carsDir, cars, listed);
  cars.EndListing(listed);
  CleanStartFolder(carsIsStart);
  if (FileStatus status = Claim(settings.spareCarsDir, kSpares, taken); !status) {
    RestoreRoles(before);
    return status;
  }
  Commit(taken);
  RemoveStaleTemporaryFilesBelow(settings.spareCarsDir);
  FinishCutOffSetOperation(settings.carsDir, settings.spareCarsDir);
  return FileStatus::Ok();
}

void GarageClaim::ReleaseAll() {
  held_.clear();
}

namespace {

GarageClaim* running = nullptr;

}  // namespace

RunningGarageClaim::RunningGarageClaim(GarageClaim& claim) {
  running = &claim;
}

RunningGarageClaim::~RunningGarageClaim() {
  running = nullptr;
}

FileStatus CarsFolderIsNow(std::string_view folder) {
  if (running == nullptr) return FileStatus::Ok();
  return running->FoldersAreNow(folder, std::nullopt);
}

FileStatus SpareCarsFolderIsNow(std::string_view folder) {
  if (running == nullptr) return FileStatus::Ok();
  return running->FoldersAreNow(std::nullopt, folder);
}

FileStatus GarageFoldersAreNow(std::string_view carsFolder, std::string_view spareCarsFolder) {
  if (running == nullptr) return FileStatus::Ok();
  return running->FoldersAreNow(carsFolder, spareCarsFolder);
}

}  // namespace wb
