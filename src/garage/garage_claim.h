// One program per garage. While the editor runs it holds an advisory lock on the folder it
// was started in (where its settings live), on the cars folder and on the spare cars
// folder, so that a second copy started on the same garage is told it is in use instead of
// writing the same files at the same time. Under those locks, the temporary files that a
// write of a killed program left behind are removed.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace wb {

class GarageClaim {
 public:
  // Locks the current folder; kBusy when another copy of the program holds it.
  FileStatus ClaimStartFolder();
  // Locks the cars folder and the spare cars folder of the current settings (those that
  // exist and are not held already), letting go of the ones an earlier start pass held,
  // and removes the stale temporary files in them, in the spare folder's sub-folders and
  // (the first time) in the current folder. kBusy when another copy holds one of them; then
  // none of them is held. Inside a ListingScope, the listing of the cars folder is the one
  // the scan of its cars that follows in the scope takes.
  FileStatus ClaimGarageFolders();
  void ReleaseAll();

 private:
  struct HeldFolder {
    uint64_t device = 0;
    uint64_t inode = 0;
    FolderLock lock;
  };
  // Locks one folder unless it is one already held; kBusy when another program holds it.
  FileStatus Claim(std::string_view folder, std::vector<HeldFolder>& into);
  bool IsHeld(const EntryInfo& folder) const;
  bool IsStartFolder(std::string_view folder) const;
  // Removes the stale temporary files of the current folder once, unless the cars folder's
  // listing just did.
  void CleanStartFolder(bool isCarsFolder);

  std::vector<HeldFolder> start_;
  std::vector<HeldFolder> garage_;
  bool startCleaned_ = false;
};

// The message a second copy shows before it ends.
inline constexpr std::string_view kGarageInUseTitle = "Error: Garage In Use";
inline constexpr std::string_view kGarageInUseMessage =
    "Another copy of the editor is using this garage.";

}  // namespace wb
