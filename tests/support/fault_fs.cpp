/*
 * Lets chosen file operations fail while passing the others on to another file system. The chained
 * setters only store which faults to raise. An operation that can be made to fail first goes
 * through Fails, which counts and logs the call and applies the faults set by count. Rules about
 * paths or disk space come next and record their error through Inject. What is left goes to
 * inner_. Setters for a number keep only the latest value, while those for a path add to a list.
 */
#include "support/fault_fs.h"

#include <algorithm>

namespace wb::test {

const char* FsOpName(FsOp op) {
  // The names stand in the order of the FsOp enumerators, since the enum value is the index. A
  // name missing here would leave a null pointer at the end, which Fails would then turn into a
  // std::string.
  static constexpr std::array<const char*, kFsOpCount> kNames = {
      "ListFolder", "Info",           "RealPath",   "OpenRead", "OpenWrite", "Read",   "Write",
      "Truncate",   "SetPermissions", "SetOwner",   "Flush",    "Close",     "Rename", "Remove",
      "MakeDir",    "Lock",           "SyncFolder", "Seek",     "NextData"};
  return kNames[static_cast<std::size_t>(op)];
}

namespace {

// Matches plain text anywhere in the path, not whole folder names: "a/b" also matches "/x/a/bc".
// An empty list matches nothing.
bool ContainsAny(const std::string& path, const std::vector<std::string>& fragments) {
  return std::any_of(fragments.begin(), fragments.end(), [&](const std::string& fragment) {
    return path.find(fragment) != std::string::npos;
  });
}

}  // namespace

FaultFs& FaultFs::FailNth(FsOp op, int n) {
  // Each operation has one slot, so a second call for the same op replaces the first.
  failNth_[static_cast<std::size_t>(op)] = n;
  return *this;
}

FaultFs& FaultFs::FailStep(int step) {
  failStep_ = step;
  return *this;
}

FaultFs& FaultFs::KillAtStep(int step) {
  killStep_ = step;
  return *this;
}

FaultFs& FaultFs::FailOpenWriteIn(std::string fragment) {
  openWriteFragments_.push_back(std::move(fragment));
  return *this;
}

FaultFs& FaultFs::ReadOnlyFolder(std::string fragment) {
  readOnlyFolders_.push_back(std::move(fragment));
  return *this;
}

FaultFs& FaultFs::FailRemoveOf(std::string fragment) {
  removeFragments_.push_back(std::move(fragment));
  return *this;
}

FaultFs& FaultFs::FailListingOf(std::string tail) {
  unlistedTails_.push_back(std::move(tail));
  return *this;
}

FaultFs& FaultFs::FailRenameTo(std::string fragment) {
  renameFragments_.push_back(std::move(fragment));
  return *this;
}

FaultFs& FaultFs::OtherDiskAt(std::string fragment) {
  otherDiskFragments_.push_back(std::move(fragment));
  return *this;
}

FaultFs& FaultFs::DiskFullAfter(uint64_t bytes) {
  // An optional, so that a disk with 0 bytes of room differs from one without a limit. Removing or
  // truncating files gives no room back.
  diskRoom_ = bytes;
  return *this;
}

FaultFs& FaultFs::DropHalfOfWrite(int n) {
  dropHalfOfWrite_ = n;
  return *this;
}

std::string FaultFs::FailedCalls() const {
  std::string lines;
  for (const std::string& line : log_) {
    if (line.find("<-") != std::string::npos) lines += "\n  " + line;
  }
  return lines;
}

bool FaultFs::Fails(FsOp op, const std::string& detail, bool isStep, HostError error) {
  // Cleared before anything else, because LastError prefers injected_: an old fault would
  // otherwise hide a real error of inner_ in this call.
  injected_.reset();
  const auto index = static_cast<std::size_t>(op);
  // Counted before the comparison, so the first call is 1 and the default 0 in failNth_ matches no
  // call. After FailNth(FsOp::kWrite, 3), writes 1 and 2 pass, 3 fails and 4 passes again.
  const int call = ++calls_[index];
  bool fail = failNth_[index] == call;
  if (isStep) {
    ++steps_;
    // Failing a step is a single event, while killed_ stays set once it is reached.
    if (steps_ == failStep_) fail = true;
    if (killStep_ > 0 && steps_ >= killStep_) killed_ = true;
  }
  // Outside the isStep block, so that a killed program also fails at lookups, listings, seeks and
  // locks, which do not advance steps_.
  fail = fail || killed_;
  log_.push_back(std::string(FsOpName(op)) + " " + detail + (fail ? "  <- fails" : ""));
  if (fail) Inject(error);
  return fail;
}

// The constant true lets a caller record the error and give its result in one expression:
// RenameFails returns it as it is, Remove and MakeDir negate it.
bool FaultFs::Inject(HostError error) {
  fired_ = true;
  injected_ = error;
  return true;
}

std::optional<std::vector<HostEntry>> FaultFs::ListFolder(const std::string& hostFolder,
                                                          bool includeHidden) {
  if (Fails(FsOp::kListFolder, hostFolder, false)) return std::nullopt;
  // Drops one trailing slash, so "/cars/" is compared as "/cars" and a tail of "cars" fits both
  // spellings.
  const std::string_view folder =
      std::string_view(hostFolder)
          .substr(0, hostFolder.size() - (hostFolder.ends_with('/') ? 1 : 0));
  for (const std::string& tail : unlistedTails_) {
    // Inject stands after the &&, so an error is recorded only when the tail matched.
    if (folder.ends_with(tail) && Inject(HostError::kOther)) return std::nullopt;
  }
  return inner_.ListFolder(hostFolder, includeHidden);
}

std::optional<EntryInfo> FaultFs::Info(const std::string& hostPath) {
  if (Fails(FsOp::kInfo, hostPath, false)) return std::nullopt;
  return inner_.Info(hostPath);
}

std::optional<std::string> FaultFs::RealPath(const std::string& hostPath) {
  if (Fails(FsOp::kRealPath, hostPath, false)) return std::nullopt;
  return inner_.RealPath(hostPath);
}

int FaultFs::OpenRead(const std::string& hostPath) {
  if (Fails(FsOp::kOpenRead, hostPath, true)) return -1;
  return inner_.OpenRead(hostPath);
}

int FaultFs::CreateNew(const std::string& hostPath, uint32_t permissions) {
  if (Fails(FsOp::kOpenWrite, hostPath, true)) return -1;
  if (ContainsAny(hostPath, openWriteFragments_) || ContainsAny(hostPath, readOnlyFolders_)) {
    Inject(HostError::kDenied);
    return -1;
  }
  return inner_.CreateNew(hostPath, permissions);
}

int FaultFs::OpenExisting(const std::string& hostPath) {
  if (Fails(FsOp::kOpenWrite, hostPath, true)) return -1;
  // readOnlyFolders_ is left out here, unlike in CreateNew, because opening an existing file adds
  // no entry to its folder.
  if (ContainsAny(hostPath, openWriteFragments_)) {
    Inject(HostError::kDenied);
    return -1;
  }
  return inner_.OpenExisting(hostPath);
}

long FaultFs::Read(int handle, void* buffer, std::size_t count) {
  if (Fails(FsOp::kRead, std::to_string(handle), true)) return -1;
  return inner_.Read(handle, buffer, count);
}

long FaultFs::Write(int handle, const void* buffer, std::size_t count) {
  if (Fails(FsOp::kWrite, std::to_string(handle), true)) return -1;
  std::size_t stored = count;
  if (diskRoom_) {
    // With room for 10 bytes and writes of 6, the first stores 6 and leaves 4, the second is cut
    // to 4, and the third finds 0 and returns -1. The room is taken before inner_ writes, whatever
    // that write then returns.
    stored = static_cast<std::size_t>(std::min<uint64_t>(count, *diskRoom_));
    *diskRoom_ -= stored;
  }
  if (stored < count) {
    // Recorded for a partly stored write too, so LastError says the disk is full even though the
    // call returns a positive count.
    Inject(HostError::kNoSpace);
    if (stored == 0) return -1;
    return inner_.Write(handle, buffer, stored);
  }
  // Fails has already counted this write, so the numbers compare from 1 and the default 0 matches
  // none. A write cut short by a full disk has returned before this point.
  if (calls_[static_cast<std::size_t>(FsOp::kWrite)] == dropHalfOfWrite_) {
    // Set directly instead of through Inject, since this fault must look like a success and leave
    // no injected error. Of 5 bytes, 2 are stored and 5 reported.
    fired_ = true;
    inner_.Write(handle, buffer, count / 2);
    return static_cast<long>(count);
  }
  return inner_.Write(handle, buffer, count);
}

bool FaultFs::Truncate(int handle, uint64_t size) {
  if (Fails(FsOp::kTruncate, std::to_string(handle), true)) return false;
  return inner_.Truncate(handle, size);
}

bool FaultFs::SetPermissions(int handle, uint32_t permissions) {
  if (Fails(FsOp::kSetPermissions, std::to_string(handle), true)) return false;
  return inner_.SetPermissions(handle, permissions);
}

bool FaultFs::SetOwner(int handle, uint32_t owner, uint32_t group) {
  if (Fails(FsOp::kSetOwner, std::to_string(handle), true)) return false;
  return inner_.SetOwner(handle, owner, group);
}

bool FaultFs::Flush(int handle) {
  if (Fails(FsOp::kFlush, std::to_string(handle), true)) return false;
  return inner_.Flush(handle);
}

bool FaultFs::Close(int handle) {
  const bool fails = Fails(FsOp::kClose, std::to_string(handle), true);
  // Called on a line of its own, so that an injected failure cannot short-circuit it.
  const bool closed = inner_.Close(handle);  // the handle goes either way
  return closed && !fails;
}

bool FaultFs::Seek(int handle, uint64_t offset) {
  if (Fails(FsOp::kSeek, std::to_string(handle) + " to " + std::to_string(offset), false)) {
    return false;
  }
  return inner_.Seek(handle, offset);
}

std::optional<DataStretch> FaultFs::NextData(int handle, uint64_t from) {
  if (Fails(FsOp::kNextData, std::to_string(handle) + " from " + std::to_string(from), false)) {
    return std::nullopt;
  }
  return inner_.NextData(handle, from);
}

// The order of the checks decides which error the caller sees when several rules match: faults by
// count first, then the target's fragment, then the other disk, then the read-only folder.
bool FaultFs::RenameFails(const std::string& from, const std::string& to, const char* arrow) {
  if (Fails(FsOp::kRename, from + arrow + to, true)) return true;
  if (ContainsAny(to, renameFragments_)) return Inject(HostError::kOther);
  // Only a rename that crosses the border fails, in either direction. With the fragment "usb",
  // "/home/a" to "/usb/a" fails but "/usb/a" to "/usb/b" passes. All the fragments together count
  // as one other disk.
  if (ContainsAny(to, otherDiskFragments_) != ContainsAny(from, otherDiskFragments_)) {
    return Inject(HostError::kOtherDevice);
  }
  if (ContainsAny(to, readOnlyFolders_) || ContainsAny(from, readOnlyFolders_)) {
    return Inject(HostError::kDenied);
  }
  return false;
}

bool FaultFs::Rename(const std::string& from, const std::string& to) {
  // The && keeps a failed rename from reaching inner_, so both names stay as they were.
  return !RenameFails(from, to, " -> ") && inner_.Rename(from, to);
}

bool FaultFs::RenameNew(const std::string& from, const std::string& to) {
  return !RenameFails(from, to, " => ") && inner_.RenameNew(from, to);
}

bool FaultFs::Remove(const std::string& hostPath) {
  if (Fails(FsOp::kRemove, hostPath, true)) return false;
  if (ContainsAny(hostPath, removeFragments_) || ContainsAny(hostPath, readOnlyFolders_)) {
    return !Inject(HostError::kDenied);
  }
  return inner_.Remove(hostPath);
}

bool FaultFs::MakeDir(const std::string& hostPath) {
  if (Fails(FsOp::kMakeDir, hostPath, true)) return false;
  if (ContainsAny(hostPath, readOnlyFolders_)) return !Inject(HostError::kDenied);
  return inner_.MakeDir(hostPath);
}

bool FaultFs::SyncFolder(const std::string& hostFolder) {
  if (Fails(FsOp::kSyncFolder, hostFolder, true)) return false;
  return inner_.SyncFolder(hostFolder);
}

int FaultFs::LockFolder(const std::string& hostFolder) {
  // Not a step, so locking shifts no step numbers, yet it still fails after a kill.
  if (Fails(FsOp::kLock, hostFolder, false)) return -1;
  return inner_.LockFolder(hostFolder);
}

}  // namespace wb::test
