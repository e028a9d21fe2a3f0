// File systems for tests. ForwardingFs passes every operation to another file system, so a
// test overrides only what it changes. FaultFs fails the operations a test picks: the nth
// call of an operation, the nth step of any kind, writes in a folder (a read-only
// destination), a disk that fills up, a write that claims more than it stored, or a kill:
// from one step on nothing reaches the disk any more, as when the program is killed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace wb::test {

class ForwardingFs : public FileSystem {
 public:
  explicit ForwardingFs(FileSystem& inner = HostFileSystem()) : inner_(inner) {}

  std::optional<std::vector<HostEntry>> ListFolder(const std::string& hostFolder,
                                                   bool includeHidden) override {
    return inner_.ListFolder(hostFolder, includeHidden);
  }
  std::optional<EntryInfo> Info(const std::string& p) override { return inner_.Info(p); }
  std::optional<std::string> RealPath(const std::string& p) override { return inner_.RealPath(p); }
  int OpenRead(const std::string& p) override { return inner_.OpenRead(p); }
  int CreateNew(const std::string& p, uint32_t permissions) override {
    return inner_.CreateNew(p, permissions);
  }
  int OpenExisting(const std::string& p) override { return inner_.OpenExisting(p); }
  std::optional<EntryInfo> HandleInfo(int h) override { return inner_.HandleInfo(h); }
  long Read(int h, void* buffer, std::size_t count) override {
    return inner_.Read(h, buffer, count);
  }
  long Write(int h, const void* buffer, std::size_t count) override {
    return inner_.Write(h, buffer, count);
  }
  bool Truncate(int h, uint64_t size) override { return inner_.Truncate(h, size); }
  bool SetPermissions(int h, uint32_t permissions) override {
    return inner_.SetPermissions(h, permissions);
  }
  bool SetOwner(int h, uint32_t owner, uint32_t group) override {
    return inner_.SetOwner(h, owner, group);
  }
  bool Flush(int h) override { return inner_.Flush(h); }
  bool Close(int h) override { return inner_.Close(h); }
  bool Seek(int h, uint64_t offset) override { return inner_.Seek(h, offset); }
  std::optional<DataStretch> NextData(int h, uint64_t from) override {
    return inner_.NextData(h, from);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return inner_.Rename(from, to);
  }
  bool RenameNew(const std::string& from, const std::string& to) override {
    return inner_.RenameNew(from, to);
  }
  bool Remove(const std::string& p) override { return inner_.Remove(p); }
  bool MakeDir(const std::string& p) override { return inner_.MakeDir(p); }
  bool SyncFolder(const std::string& p) override { return inner_.SyncFolder(p); }
  std::string CurrentDir() override { return inner_.CurrentDir(); }
  int LockFolder(const std::string& p) override { return inner_.LockFolder(p); }
  void Unlock(int h) override { inner_.Unlock(h); }
  int64_t NowNs() override { return inner_.NowNs(); }
  int WatchFolder(const std::string& p) override { return inner_.WatchFolder(p); }
  bool FolderMayHaveChanged(int w, const std::string& p) override {
    return inner_.FolderMayHaveChanged(w, p);
  }
  void Unwatch(int w) override { inner_.Unwatch(w); }
  HostError LastError() const override { return inner_.LastError(); }
  std::string LastErrorText() const override { return inner_.LastErrorText(); }

 protected:
  FileSystem& inner_;
};

enum class FsOp {
  kListFolder,
  kInfo,
  kRealPath,
  kOpenRead,
  kOpenWrite,  // CreateNew and OpenExisting
  kRead,
  kWrite,
  kTruncate,
  kSetPermissions,
  kSetOwner,
  kFlush,
  kClose,
  kRename,  // Rename and RenameNew
  kRemove,
  kMakeDir,
  kLock,
  kSyncFolder,
  kSeek,
  kNextData,
};
inline constexpr std::size_t kFsOpCount = 19;
const char* FsOpName(FsOp op);

class FaultFs final : public FileSystem {
 public:
  explicit FaultFs(FileSystem& inner = HostFileSystem()) : inner_(inner) {}

  // The nth call (from 1) of op fails.
  FaultFs& FailNth(FsOp op, int n);
  // The nth step fails, counting every call that opens, reads, writes, finishes (a flush, a
  // close or a folder's sync), renames, removes or makes a folder (not listings, lookups,
  // seeks or locks).
  FaultFs& FailStep(int step);
  // The program is killed at the nth step: that step and everything after it fails and
  // leaves the disk as it was (handles are still closed, and locks go, as at an exit).
  FaultFs& KillAtStep(int step);
  // Opening for writing fails for host paths containing fragment (permission denied).
  FaultFs& FailOpenWriteIn(std::string fragment);
  // A folder that takes no new entries and gives none up (permission denied), while its
  // existing files can still be written in place: creating, renaming into or out of,
  // removing and making folders fail for host paths containing fragment.
  FaultFs& ReadOnlyFolder(std::string fragment);
  // Removing fails for host paths containing fragment (a file that cannot be deleted).
  FaultFs& FailRemoveOf(std::string fragment);
  // Listing a folder whose host path (without a trailing /) ends with tail fails as a read
  // error does (a folder that is there but cannot be read).
  FaultFs& FailListingOf(std::string tail);
  // Renaming fails when the target contains fragment.
  FaultFs& FailRenameTo(std::string fragment);
  // Renaming into a host path containing fragment fails as a rename between two disks does.
  FaultFs& OtherDiskAt(std::string fragment);
  // Only this many bytes fit in all: a write beyond them is cut short (0 bytes once full)
  // and says the disk is full.
  FaultFs& DiskFullAfter(uint64_t bytes);
  // The nth write reports every byte written but stores only the first half.
  FaultFs& DropHalfOfWrite(int n);

  // Steps seen so far (see FailStep) and calls of one operation.
  int Steps() const { return steps_; }
  int Calls(FsOp op) const { return calls_[static_cast<std::size_t>(op)]; }
  // True once an injected fault fired.
  bool Fired() const { return fired_; }
  // "Write 3", "Rename a -> b"... one line per call, for failure messages.
  const std::vector<std::string>& Log() const { return log_; }
  // The log's lines of calls that failed by injection.
  std::string FailedCalls() const;

  std::optional<std::vector<HostEntry>> ListFolder(const std::string& hostFolder,
                                                   bool includeHidden) override;
  std::optional<EntryInfo> Info(const std::string& hostPath) override;
  std::optional<std::string> RealPath(const std::string& hostPath) override;
  int OpenRead(const std::string& hostPath) override;
  int CreateNew(const std::string& hostPath, uint32_t permissions) override;
  int OpenExisting(const std::string& hostPath) override;
  std::optional<EntryInfo> HandleInfo(int handle) override { return inner_.HandleInfo(handle); }
  long Read(int handle, void* buffer, std::size_t count) override;
  long Write(int handle, const void* buffer, std::size_t count) override;
  bool Truncate(int handle, uint64_t size) override;
  bool SetPermissions(int handle, uint32_t permissions) override;
  bool SetOwner(int handle, uint32_t owner, uint32_t group) override;
  bool Flush(int handle) override;
  bool Close(int handle) override;
  bool Seek(int handle, uint64_t offset) override;
  std::optional<DataStretch> NextData(int handle, uint64_t from) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool RenameNew(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& hostPath) override;
  bool MakeDir(const std::string& hostPath) override;
  bool SyncFolder(const std::string& hostFolder) override;
  std::string CurrentDir() override { return inner_.CurrentDir(); }
  int LockFolder(const std::string& hostFolder) override;
  void Unlock(int handle) override { inner_.Unlock(handle); }
  // Watches no folder unless told to, so that every lookup lists the folder and meets the
  // faults set up for listings; a watch made before this was installed is still ended.
  FaultFs& ForwardWatches() {
    forwardWatches_ = true;
    return *this;
  }
  int WatchFolder(const std::string& hostFolder) override {
    return forwardWatches_ ? inner_.WatchFolder(hostFolder) : -1;
  }
  bool FolderMayHaveChanged(int watch, const std::string& hostFolder) override {
    return !forwardWatches_ || inner_.FolderMayHaveChanged(watch, hostFolder);
  }
  void Unwatch(int watch) override { inner_.Unwatch(watch); }
  HostError LastError() const override { return injected_ ? *injected_ : inner_.LastError(); }
  std::string LastErrorText() const override {
    return injected_ ? HostErrorText(*injected_) : inner_.LastErrorText();
  }

 private:
  // Counts the call and tells whether it must fail (then LastError gives `error`).
  bool Fails(FsOp op, const std::string& detail, bool isStep, HostError error = HostError::kOther);
  // Records an injected failure of a call that Fails let through; gives true.
  bool Inject(HostError error);
  // Counts a rename (" -> " replacing, " => " not) and tells whether it must fail.
  bool RenameFails(const std::string& from, const std::string& to, const char* arrow);

  FileSystem& inner_;
  std::array<int, kFsOpCount> calls_{};
  std::array<int, kFsOpCount> failNth_{};
  int steps_ = 0;
  int failStep_ = 0;
  int killStep_ = 0;
  bool killed_ = false;
  std::vector<std::string> openWriteFragments_;
  std::vector<std::string> readOnlyFolders_;
  std::vector<std::string> removeFragments_;
  std::vector<std::string> unlistedTails_;
  std::vector<std::string> renameFragments_;
  std::vector<std::string> otherDiskFragments_;
  std::optional<uint64_t> diskRoom_;
  int dropHalfOfWrite_ = 0;
  bool fired_ = false;
  bool forwardWatches_ = false;
  std::optional<HostError> injected_;
  std::vector<std::string> log_;
};

// Installs a file system for the scope and restores the host's afterwards.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& fs) { InstallFileSystem(&fs); }
  ~ScopedFileSystem() { InstallFileSystem(nullptr); }
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;
};

// The host watches folders of any size while this lives: test garages are small.
class WatchEveryFolder {
 public:
  WatchEveryFolder() : saved_(SmallestWatchedFolder()) { SetSmallestWatchedFolder(0); }
  ~WatchEveryFolder() { SetSmallestWatchedFolder(saved_); }
  WatchEveryFolder(const WatchEveryFolder&) = delete;
  WatchEveryFolder& operator=(const WatchEveryFolder&) = delete;

 private:
  uint64_t saved_;
};

}  // namespace wb::test
