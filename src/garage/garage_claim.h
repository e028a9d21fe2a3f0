// One program per garage. While the editor runs it holds an advisory lock on the folder it
// was started in (where its settings live), on the cars folder and on the spare cars
// folder, so that a second copy started on the same garage is told it is in use instead of
// writing the same files at the same time. Under those locks, the temporary files that a
// write of a killed program left behind are removed.
#pragma once

#include <cstdint>
#include <optional>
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
  // the folders held before are still held (until the program ends). Inside a ListingScope, the
  // listing of the cars folder is the one the scan of its cars that follows in the scope takes.
  FileStatus ClaimGarageFolders();
  // The cars folder, the spare cars folder or both are now these (the Config screen's saved
  // change, a spare cars folder made after the start, a folder given for one run; a role not
  // given keeps its folder): each that exists is locked unless it is held already, and the
  // folders they replace are let go (the start folder stays held). Asked again for the same
  // folder, it only checks that it is still the one held (a folder removed and made again
  // is another folder). kBusy, naming the folder ("Another copy of the editor is using
  // CARS\."), when another copy of the program holds one of them: then the folders held
  // before are still held, and the new ones are not.
  FileStatus FoldersAreNow(std::optional<std::string_view> carsFolder,
                           std::optional<std::string_view> spareCarsFolder);
  void ReleaseAll();

 private:
  enum Role : uint8_t { kStart = 1, kCars = 2, kSpares = 4 };
  struct HeldFolder {
    uint64_t device = 0;
    uint64_t inode = 0;
    FolderLock lock;
    uint8_t roles = 0;
  };
  // Locks one folder for a role unless it is held already; kBusy when another program holds
  // it. A new lock goes into `taken`, to join the held folders once every one was had.
  FileStatus Claim(std::string_view folder, Role role, std::vector<HeldFolder>& taken);
  HeldFolder* Held(const EntryInfo& folder, std::vector<HeldFolder>& among);
  // A change of roles: they are taken from the held folders (the roles before are given back
  // to undo it), folders are claimed into `taken`, and the commit lets go of the folders
  // left without a role.
  std::vector<uint8_t> DropRoles(uint8_t roles);
  void RestoreRoles(const std::vector<uint8_t>& before);
  void Commit(std::vector<HeldFolder>& taken);
  bool IsStartFolder(std::string_view folder);
  // Removes the stale temporary files of the current folder once, unless the cars folder's
  // listing just did.
  void CleanStartFolder(bool isCarsFolder);

  std::vector<HeldFolder> held_;
  bool startCleaned_ = false;
};

// While the program runs, the claim its start holds: whatever makes another folder the cars
// or the spare cars folder tells it here. Without a running claim (a screen driven on its
// own) every folder counts as held.
class RunningGarageClaim {
 public:
  explicit RunningGarageClaim(GarageClaim& claim);
  ~RunningGarageClaim();
  RunningGarageClaim(const RunningGarageClaim&) = delete;
  RunningGarageClaim& operator=(const RunningGarageClaim&) = delete;
};
// GarageClaim::FoldersAreNow of the running claim: the one place through which the program
// changes its garage's folders.
FileStatus CarsFolderIsNow(std::string_view folder);
FileStatus SpareCarsFolderIsNow(std::string_view folder);
FileStatus GarageFoldersAreNow(std::string_view carsFolder, std::string_view spareCarsFolder);

// The message a second copy shows before it ends.
inline constexpr std::string_view kGarageInUseTitle = "Error: Garage In Use";
inline constexpr std::string_view kGarageInUseMessage =
    "Another copy of the editor is using this garage.";

}  // namespace wb
