// The host operations beneath the file layer. The program reaches them only through
// files.h; tests install a wrapper that fails on demand (tests/support/fault_fs.h).
//
// Host paths use "/" and are relative to the current folder unless they start with "/".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

enum class EntryKind { kFile, kFolder, kOther };

struct HostEntry {
  std::string name;
  EntryKind kind = EntryKind::kFile;  // of what the name leads to: links are followed
};

// Why the latest failed host operation failed, as far as the caller can act on it.
enum class HostError {
  kNone,
  kNotFound,
  kExists,       // the name is taken
  kDenied,       // no permission, or a read-only file system
  kNoSpace,      // the disk (or the user's quota) is full
  kNotRegular,   // a FIFO, device, socket or folder where a file was expected
  kBusy,         // a lock held by another program
  kUnsupported,  // the file system cannot do this (locks on some network shares)
  kOtherDevice,  // a rename between two file systems
  kOther,
};

// What an entry of kind kOther is, where the host tells (a host without such entries leaves
// kUnknown): so that a message can name it.
enum class OtherKind : uint8_t { kUnknown, kFifo, kDevice, kSocket };

// What a name leads to.
struct EntryInfo {
  EntryKind kind = EntryKind::kOther;  // links followed; a dangling link is kOther
  bool isLink = false;                 // the name itself is a symbolic link
  uint32_t permissions = 0;            // the permission bits (07777) of what it leads to
  uint32_t owner = 0;
  uint32_t group = 0;
  uint64_t size = 0;
  uint64_t linkCount = 1;  // hard links of what it leads to
  int64_t modifiedNs = 0;  // modification time in nanoseconds since the epoch
  int64_t changedNs = 0;   // status change time (no program can set it back), likewise
  uint64_t device = 0;     // with inode, which file (or folder) it is
  uint64_t inode = 0;
  // What it leads to, when that is kOther.
  OtherKind other = OtherKind::kUnknown;
};

// A stretch of a file's bytes that holds data, [start, end); start == end when no data
// follows (only a hole, or the end of the file).
struct DataStretch {
  uint64_t start = 0;
  uint64_t end = 0;
};

// Takes a folder's entries as a listing reads them, so that a name nobody needs is never kept
// and its kind never looked up.
class EntrySink {
 public:
  virtual ~EntrySink() = default;
  virtual bool Wants(std::string_view name) const = 0;
  virtual void Take(std::string_view name, EntryKind kind) = 0;
  // Whether the sink needs to know what a wanted name leads to (its size and times, links
  // followed); the listing then asks while the folder is open and calls TakeWithInfo instead
  // of Take. A name that leads nowhere any more is handed over as kOther.
  virtual bool WantsInfo(std::string_view) const { return false; }
  virtual void TakeWithInfo(std::string_view name, const EntryInfo& info) { Take(name, info.kind); }
};

// Keeps every entry a listing hands it, as ListFolder returns them.
class EntryCollector final : public EntrySink {
 public:
  bool Wants(std::string_view) const override { return true; }
  void Take(std::string_view name, EntryKind kind) override {
    entries.push_back({std::string(name), kind});
  }
  std::vector<HostEntry> entries;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The entries of a folder ("" or "." is the current one) without "." and "..".
  virtual std::optional<std::vector<HostEntry>> ListFolder(const std::string& hostFolder,
                                                           bool includeHidden) = 0;
  // Lists the folder as ListFolder does, handing the sink the entries it wants; false when
  // the folder cannot be listed. The host's reads each name once and keeps none itself.
  virtual bool ListFolderTo(const std::string& hostFolder, bool includeHidden, EntrySink& sink);
  // Nothing when no entry has that name (a dangling link has one).
  virtual std::optional<EntryInfo> Info(const std::string& hostPath) = 0;
  // The path with every symbolic link resolved; nothing when it leads nowhere.
  virtual std::optional<std::string> RealPath(const std::string& hostPath) = 0;

  // Opens an existing regular file for reading. Never waits (a FIFO is refused, not
  // opened for a writer that may never come) and never opens a device. -1 on failure.
  virtual int OpenRead(const std::string& hostPath) = 0;
  // Opens a file that a listing has just shown to be a regular file (links followed), as
  // OpenRead does, the listing standing for OpenRead's check before opening; what is opened
  // is still refused unless it is a regular file.
  virtual int OpenListedFile(const std::string& hostPath) { return OpenRead(hostPath); }
  // Creates a new file for writing with the given permission bits (the process's umask
  // applies). Fails when the name exists in any form, a symbolic link included.
  virtual int CreateNew(const std::string& hostPath, uint32_t permissions) = 0;
  // Opens an existing regular file for writing in place, without truncating it and without
  // following a link.
  virtual int OpenExisting(const std::string& hostPath) = 0;

  // What an open file is.
  virtual std::optional<EntryInfo> HandleInfo(int handle) = 0;
  // Bytes moved, 0 at the end of the file, -1 on failure. A write that stores fewer bytes
  // than given ran out of room.
  virtual long Read(int handle, void* buffer, std::size_t count) = 0;
  virtual long Write(int handle, const void* buffer, std::size_t count) = 0;
  virtual bool Truncate(int handle, uint64_t size) = 0;
  virtual bool SetPermissions(int handle, uint32_t permissions) = 0;
  virtual bool SetOwner(int handle, uint32_t owner, uint32_t group) = 0;
  virtual bool Flush(int handle) = 0;
  virtual bool Close(int handle) = 0;
  // Moves an open file's position (for the next Read or Write) to offset bytes from its
  // start; a write beyond the end leaves a hole (reading as zeros) between the end and there.
  virtual bool Seek(int handle, uint64_t offset) = 0;
  // The first stretch of data at or after `from` in a file open for reading, so that a copy
  // can skip the holes of a sparse file. A host that cannot tell holes from data gives the
  // rest of the file as one stretch (this default). Nothing on failure. May move the position.
  virtual std::optional<DataStretch> NextData(int handle, uint64_t from);

  // Renames, replacing what has the new name.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Renames only when nothing has the new name (kExists otherwise).
  virtual bool RenameNew(const std::string& from, const std::string& to) = 0;
  virtual bool Remove(const std::string& hostPath) = 0;
  virtual bool MakeDir(const std::string& hostPath) = 0;
  // Makes what the folder's names are now (a file just renamed into it, made or removed)
  // survive a power cut, as a flush does for a file's bytes. True where the host keeps names
  // safe without it, or cannot sync a folder at all; false when the sync itself failed.
  virtual bool SyncFolder(const std::string& hostFolder) = 0;
  virtual std::string CurrentDir() = 0;

  // An advisory lock on a folder, held until Unlock or the end of the process: kBusy when
  // another program holds it. Gives a handle, or -1.
  virtual int LockFolder(const std::string& hostFolder) = 0;
  virtual void Unlock(int handle) = 0;

  // The wall clock the file system stamps files by, in nanoseconds since the epoch.
  virtual int64_t NowNs();

  // Starts watching a folder's names: an entry made, removed or renamed, the folder itself
  // moved or removed (not what is written in its files). Gives a handle, or -1 when this
  // host cannot vouch for the folder (a network share, whose other clients change it unseen).
  virtual int WatchFolder(const std::string&) { return -1; }
  // Whether the names and kinds a listing of hostFolder shows may differ from when the watch
  // began: an entry came, went or was renamed since, the path leads to another folder now,
  // a listing of it since met a name that leads elsewhere (whose target changes unseen), or
  // the handle is unknown.
  virtual bool FolderMayHaveChanged(int, const std::string&) { return true; }
  virtual void Unwatch(int) {}

  // Why the latest failed operation failed.
  virtual HostError LastError() const = 0;
  // The same in the host's own words ("Permission denied"), for messages that give the
  // system's reason; by default the words for LastError.
  virtual std::string LastErrorText() const;
};

// The usual words for an error ("" for kNone and kOther, which say nothing).
std::string HostErrorText(HostError error);

FileSystem& HostFileSystem();
// Whether the host's file names may hold "\" (POSIX), which the program's paths take for a
// separator; on Windows it is the host's separator too.
bool HostNamesMayHoldBackslash();
// The smallest folder the host watches, by the size the file system gives it (64 KiB, some
// 2,000 names on ext4): a watch costs the process about a millisecond as it ends, more than
// a listing of a smaller folder costs. Tests lower it to watch their small folders.
uint64_t SmallestWatchedFolder();
void SetSmallestWatchedFolder(uint64_t bytes);
// Installs fs for all file operations (nullptr restores the host's).
void InstallFileSystem(FileSystem* fs);
FileSystem& CurrentFileSystem();

}  // namespace wb
