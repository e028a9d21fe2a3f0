// The host's file system through POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#endif

#include "platform/file_system.h"

namespace wb {
namespace {

HostError FromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return HostError::kNotFound;
    case EEXIST:
    case ENOTEMPTY:
      return HostError::kExists;
    case EACCES:
    case EPERM:
    case EROFS:
      return HostError::kDenied;
    case ENOSPC:
    case EDQUOT:
      return HostError::kNoSpace;
    case EISDIR:
    case ELOOP:
    case ENXIO:
      return HostError::kNotRegular;
    case EWOULDBLOCK:
      return HostError::kBusy;
    case EXDEV:
      return HostError::kOtherDevice;
    case ENOLCK:
    case EOPNOTSUPP:
    case EINVAL:
    case ENOSYS:
      return HostError::kUnsupported;
    default:
      return HostError::kOther;
  }
}

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  return EntryKind::kOther;
}

int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

OtherKind OtherKindOfMode(mode_t mode) {
  if (S_ISFIFO(mode)) return OtherKind::kFifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return OtherKind::kDevice;
  if (S_ISSOCK(mode)) return OtherKind::kSocket;
  return OtherKind::kUnknown;
}

void Describe(const struct stat& target, EntryInfo& info) {
  info.kind = KindOfMode(target.st_mode);
  info.other = OtherKindOfMode(target.st_mode);
  info.permissions = static_cast<uint32_t>(target.st_mode & 07777);
  info.owner = static_cast<uint32_t>(target.st_uid);
  info.group = static_cast<uint32_t>(target.st_gid);
  info.size = static_cast<uint64_t>(target.st_size);
  info.linkCount = static_cast<uint64_t>(target.st_nlink);
  info.modifiedNs = Nanoseconds(target.st_mtim);
  info.changedNs = Nanoseconds(target.st_ctim);
  info.device = static_cast<uint64_t>(target.st_dev);
  info.inode = static_cast<uint64_t>(target.st_ino);
}

class PosixFileSystem final : public FileSystem {
 public:
  std::optional<std::vector<HostEntry>> ListFolder(const std::string& hostFolder,
                                                   bool includeHidden) override {
    EntryCollector collect;
    if (!ListFolderTo(hostFolder, includeHidden, collect)) return std::nullopt;
    return std::move(collect.entries);
  }

  bool ListFolderTo(const std::string& hostFolder, bool includeHidden, EntrySink& sink) override {
    const std::string folder = hostFolder.empty() ? std::string(".") : hostFolder;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
      Fail();
      return false;
    }
    // readdir gives no entry both at the end and on a read error, which only errno tells
    // apart; a listing cut short by an error is a failed listing, not a shorter folder (it
    // would hide cars, folders and the names a copy must not collide with).
    for (;;) {
      errno = 0;
      const dirent* entry = readdir(dir);
      if (!entry) break;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (!includeHidden && name.front() == '.') continue;
      if (!sink.Wants(name)) continue;
      NoteIfIndirect(folder, entry);
      if (sink.WantsInfo(name)) {
        sink.TakeWithInfo(name, InfoAt(dirfd(dir), entry->d_name));
      } else {
        sink.Take(name, KindOf(dirfd(dir), entry));
      }
    }
    const int readError = errno;
    closedir(dir);
    if (readError == 0) return true;
    errno = readError;
    Fail();
    return false;
  }

  std::optional<EntryInfo> Info(const std::string& hostPath) override {
    struct stat own;
    if (lstat(hostPath.c_str(), &own) != 0) return Failed<EntryInfo>();
    EntryInfo info;
    info.isLink = S_ISLNK(own.st_mode);
    struct stat target = own;
    if (info.isLink && stat(hostPath.c_str(), &target) != 0) return info;  // dangling
    Describe(target, info);
    return info;
  }

  std::optional<std::string> RealPath(const std::string& hostPath) override {
    char* resolved = realpath(hostPath.c_str(), nullptr);
    if (!resolved) return Failed<std::string>();
    std::string path(resolved);
    std::free(resolved);
    return path;
  }

  int OpenRead(const std::string& hostPath) override {
    // Asked before opening, so that a device is never opened at all; asked again of the
    // open file, in case the name was swapped in between.
    struct stat info;
    if (stat(hostPath.c_str(), &info) != 0) return Fail();
    if (!S_ISREG(info.st_mode)) return Fail(HostError::kNotRegular);
    return RegularOnly(open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  }

  int OpenListedFile(const std::string& hostPath) override {
    return RegularOnly(open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  }

  int CreateNew(const std::string& hostPath, uint32_t permissions) override {
    const int handle = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            static_cast<mode_t>(permissions));
    return handle >= 0 ? handle : Fail();
  }

  int OpenExisting(const std::string& hostPath) override {
    struct stat info;
    if (lstat(hostPath.c_str(), &info) != 0) return Fail();
    if (!S_ISREG(info.st_mode)) return Fail(HostError::kNotRegular);
    return RegularOnly(
        open(hostPath.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  }

  std::optional<EntryInfo> HandleInfo(int handle) override {
    // The file just opened for reading was asked already; a scan asks for every file.
    if (handle == lastOpened_) return lastOpenedInfo_;
    struct stat target;
    if (fstat(handle, &target) != 0) return Failed<EntryInfo>();
    EntryInfo info;
    Describe(target, info);
    return info;
  }

  long Read(int handle, void* buffer, std::size_t count) override {
    ssize_t got;
    do {
      got = read(handle, buffer, count);
    } while (got < 0 && errno == EINTR);
    if (got < 0) Fail();
    return static_cast<long>(got);
  }

  // Writes everything unless the disk refuses; a partial count means it ran out of room.
  long Write(int handle, const void* buffer, std::size_t count) override {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      const ssize_t put = write(handle, bytes + done, count - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        if (put == 0) errno = ENOSPC;
        Fail();
        return done > 0 ? static_cast<long>(done) : -1;
      }
      done += static_cast<std::size_t>(put);
    }
    return static_cast<long>(done);
  }

  bool Truncate(int handle, uint64_t size) override {
    return Done(ftruncate(handle, static_cast<off_t>(size)) == 0);
  }
  bool SetPermissions(int handle, uint32_t permissions) override {
    return Done(fchmod(handle, static_cast<mode_t>(permissions)) == 0);
  }
  bool SetOwner(int handle, uint32_t owner, uint32_t group) override {
    return Done(fchown(handle, static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0);
  }
  // A file system that cannot sync (EINVAL) has nothing to flush.
  bool Flush(int handle) override { return Done(fsync(handle) == 0 || errno == EINVAL); }
  bool Close(int handle) override {
    if (handle == lastOpened_) lastOpened_ = -1;
    return Done(close(handle) == 0);
  }

  bool Seek(int handle, uint64_t offset) override {
    return Done(lseek(handle, static_cast<off_t>(offset), SEEK_SET) >= 0);
  }

  std::optional<DataStretch> NextData(int handle, uint64_t from) override {
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
    const off_t start = lseek(handle, static_cast<off_t>(from), SEEK_DATA);
    if (start < 0) {
      if (errno == ENXIO) return DataStretch{from, from};  // a hole up to the end, or the end
      // A file system that cannot tell holes from data.
      if (errno == EINVAL || errno == EOPNOTSUPP) return FileSystem::NextData(handle, from);
      return Failed<DataStretch>();
    }
    const off_t end = lseek(handle, start, SEEK_HOLE);
    if (end < 0) return Failed<DataStretch>();
    return DataStretch{static_cast<uint64_t>(start), static_cast<uint64_t>(end)};
#else
    return FileSystem::NextData(handle, from);
#endif
  }

  bool Rename(const std::string& from, const std::string& to) override {
    return Done(rename(from.c_str(), to.c_str()) == 0);
  }

  bool RenameNew(const std::string& from, const std::string& to) override {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return Done(false);
    // A file system without the no-replace rename: test first, then rename.
    struct stat info;
    if (lstat(to.c_str(), &info) == 0) {
      Fail(HostError::kExists);
      return false;
    }
    return Rename(from, to);
  }

  bool Remove(const std::string& hostPath) override {
    return Done(unlink(hostPath.c_str()) == 0);
  }
  bool MakeDir(const std::string& hostPath) override {
    return Done(mkdir(hostPath.c_str(), 0777) == 0);
  }

  bool SyncFolder(const std::string& hostFolder) override {
    const std::string folder = hostFolder.empty() ? std::string(".") : hostFolder;
    const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return Done(false);
    // A file system that cannot sync a folder (EINVAL) keeps nothing back to sync.
    const bool synced = fsync(handle) == 0 || errno == EINVAL;
    const int error = errno;
    close(handle);
    errno = error;
    return Done(synced);
  }

  std::string CurrentDir() override {
    std::string buffer(PATH_MAX, '\0');
    if (!getcwd(buffer.data(), buffer.size())) return {};
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
  }

  int LockFolder(const std::string& hostFolder) override {
    const std::string folder = hostFolder.empty() ? std::string(".") : hostFolder;
    const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return Fail();
    if (flock(handle, LOCK_EX | LOCK_NB) == 0) return handle;
    Fail();
    close(handle);
    return -1;
  }

  void Unlock(int handle) override {
    close(handle);
  }

  int WatchFolder(const std::string& hostFolder) override {
#ifdef __linux__
    const std::string folder = hostFolder.empty() ? std::string(".") : hostFolder;
    struct stat before;
    if (stat(folder.c_str(), &before) != 0 || !S_ISDIR(before.st_mode)) return -1;
    if (static_cast<uint64_t>(before.st_size) < SmallestWatchedFolder()) return -1;
    if (!ReportsEveryChange(folder)) return -1;
    // One group of watches for the process: the kernel takes a group down only after a grace
    // period, which an explicit close waits for (milliseconds), and so does the exit.
    if (group_ < 0) group_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (group_ < 0) return -1;
    // Only the folder's own events: a watch that asks for its files' events too would slow
    // down every open, read and close of a file in it, the scan's own reads included. A
    // folder watched already (by the other kept scan) is not watched twice.
    constexpr uint32_t kNamesChanged = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_CREATE;
    const int watch = inotify_add_watch(group_, folder.c_str(), kNamesChanged);
    if (watch < 0) return -1;
    // The folder watched must be the one the name led to before: it could have been swapped.
    struct stat after;
    if (stat(folder.c_str(), &after) != 0 || after.st_dev != before.st_dev ||
        after.st_ino != before.st_ino) {
      inotify_rm_watch(group_, watch);
      return -1;
    }
    watches_[watch] = {folder, before.st_dev, before.st_ino, false};
    return watch;
#else
    (void)hostFolder;
    return -1;
#endif
  }

  bool FolderMayHaveChanged(int watch, const std::string& hostFolder) override {
    const auto at = watches_.find(watch);
    if (at == watches_.end()) return true;
    TakeEvents();
    Watched& watched = at->second;
    const std::string folder = hostFolder.empty() ? std::string(".") : hostFolder;
    struct stat now;
    if (watched.folder != folder || stat(folder.c_str(), &now) != 0 ||
        now.st_dev != watched.device || now.st_ino != watched.inode) {
      watched.mayHaveChanged = true;
    }
    return watched.mayHaveChanged;
  }

  void Unwatch(int watch) override {
#ifdef __linux__
    if (watches_.erase(watch) > 0) inotify_rm_watch(group_, watch);
#else
    watches_.erase(watch);
#endif
  }

  HostError LastError() const override {
    return lastError_;
  }

  std::string LastErrorText() const override {
    return lastErrno_ != 0 ? std::strerror(lastErrno_) : HostErrorText(lastError_);
  }

 private:
  // Records errno (or the given error) as the latest failure; returns -1 for handles.
  int Fail(HostError error) {
    lastError_ = error;
    lastErrno_ = 0;
    return -1;
  }
  int Fail() {
    const int error = errno;
    Fail(FromErrno(error));
    lastErrno_ = error;
    return -1;
  }
  // Passes a call's success through, recording errno when it failed.
  bool Done(bool ok) {
    if (!ok) Fail();
    return ok;
  }
  template <typename T>
  std::optional<T> Failed() {
    Fail();
    return std::nullopt;
  }

  // The handle when it is an open regular file (on which O_NONBLOCK has no effect); else
  // closed and -1.
  int RegularOnly(int handle) {
    if (handle < 0) return Fail();
    struct stat info;
    if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
      close(handle);
      return Fail(HostError::kNotRegular);
    }
    lastOpened_ = handle;
    Describe(info, lastOpenedInfo_);
    return handle;
  }

  static EntryKind KindOf(int dirHandle, const dirent* entry) {
    switch (entry->d_type) {
      case DT_REG:
        return EntryKind::kFile;
      case DT_DIR:
        return EntryKind::kFolder;
      case DT_LNK:
      case DT_UNKNOWN:
        break;  // follow links and ask the file system
      default:
        return EntryKind::kOther;
    }
    struct stat info;
    if (fstatat(dirHandle, entry->d_name, &info, 0) != 0) return EntryKind::kOther;
    return KindOfMode(info.st_mode);
  }

  // Marks the watches that had an event as changed: any event at all; every watch when the
  // queue overflowed or cannot be read.
  void TakeEvents() {
#ifdef __linux__
    alignas(inotify_event) char events[4096];
    for (;;) {
      const ssize_t got = read(group_, events, sizeof events);
      if (got < 0 && errno == EAGAIN) return;
      if (got <= 0) return MarkEveryWatch();
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
        inotify_event event;
        std::memcpy(&event, events + at, sizeof event);
        if (event.mask & IN_Q_OVERFLOW) MarkEveryWatch();
        if (const auto watched = watches_.find(event.wd); watched != watches_.end()) {
          watched->second.mayHaveChanged = true;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
      }
    }
#endif
  }

  void MarkEveryWatch() {
    for (auto& [handle, watched] : watches_) watched.mayHaveChanged = true;
  }

  // A listing of folder met the entry. A symbolic link (or a name whose kind the file system
  // does not tell) leads to something that can change without any change in the folder.
  void NoteIfIndirect(const std::string& folder, const dirent* entry) {
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return;
    for (auto& [handle, watched] : watches_) {
      if (watched.folder == folder) watched.mayHaveChanged = true;
    }
  }

#ifdef __linux__
  // The local file systems, where the kernel sees, and reports to a watch, every change made
  // by any program. A network share's other clients, or a layer beneath an overlay, change
  // it unseen.
  static bool ReportsEveryChange(const std::string& folder) {
    struct statfs info;
    if (statfs(folder.c_str(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
      case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
      case XFS_SUPER_MAGIC:
      case BTRFS_SUPER_MAGIC:
      case TMPFS_MAGIC:
      case F2FS_SUPER_MAGIC:
        return true;
      default:
        return false;
    }
  }
#endif

  // What a listed name leads to; kOther when it leads nowhere.
  static EntryInfo InfoAt(int dirHandle, const char* name) {
    EntryInfo info;
    struct stat target;
    if (fstatat(dirHandle, name, &target, 0) == 0) Describe(target, info);
    return info;
  }

  struct Watched {
    std::string folder;
    dev_t device;
    ino_t inode;
    bool mayHaveChanged;
  };

  HostError lastError_ = HostError::kNone;
  int lastErrno_ = 0;               // of the latest failure, when errno told it
  int group_ = -1;                  // of the watches, made at the first one
  std::map<int, Watched> watches_;  // by handle
  int lastOpened_ = -1;             // the latest handle RegularOnly let through, until it is closed
  EntryInfo lastOpenedInfo_;
};

}  // namespace

int64_t FileSystem::NowNs() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

FileSystem& HostFileSystem() {
  static PosixFileSystem host;
  return host;
}

bool HostNamesMayHoldBackslash() {
  return true;
}

}  // namespace wb
