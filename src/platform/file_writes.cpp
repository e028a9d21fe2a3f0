// The writing half of the file layer: temporary files, whole-file writes that keep the
// file's identity, copies staged beside their destination, the clean-up of temporary files
// a killed program left, and folder locks.
#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "platform/files.h"
#include "platform/host_paths.h"

namespace wb {
namespace {

using host_paths::HostParts;
using host_paths::Join;
using host_paths::SplitHost;

constexpr std::size_t kCopyBlock = 2048;
constexpr std::size_t kUniqueDigits = 12;
constexpr std::string_view kTemporarySuffix = ".TMP";
// A file written in place is read back whole; nothing the program writes comes near this.
constexpr uint64_t kLargestReadBack = 64ull << 20;
constexpr uint32_t kPermissionBits = 0777;
constexpr uint32_t kAnyWriteBit = 0222;

std::string Named(std::string_view programPath) {
  return std::string(LastComponent(programPath));
}

// Twelve hexadecimal digits, different for every temporary file of a run and, by the seed,
// from those of other runs.
std::string UniquePart() {
  static uint64_t next = [] {
    std::random_device random;
    return (static_cast<uint64_t>(random()) << 32) ^ random();
  }();
  next += 0x9E3779B97F4A7C15ull;
  char digits[kUniqueDigits + 1];
  std::snprintf(digits, sizeof digits, "%012llX",
                static_cast<unsigned long long>(next & 0xFFFFFFFFFFFFull));
  return digits;
}

// A failed write step in the user's words: a full disk says so. The system's reason is the
// file system's latest, unless the step failed without one (a short write is a full disk).
FileStatus WriteFailure(HostError error, FileError otherwise, std::string text,
                        const std::string& name) {
  FileSystem& fs = CurrentFileSystem();
  std::string reason = error == fs.LastError() ? fs.LastErrorText() : HostErrorText(error);
  if (error == HostError::kNoSpace) {
    return FileStatus::Failed(FileError::kDiskFull, "Disk full writing " + name + ".")
        .Because(std::move(reason));
  }
  return FileStatus::Failed(otherwise, std::move(text)).Because(std::move(reason));
}

// Reads a regular file whole by its host path.
bool ReadAllHost(FileSystem& fs, const std::string& hostPath, std::vector<uint8_t>& bytes) {
  const int handle = fs.OpenRead(hostPath);
  if (handle < 0) return false;
  bytes.clear();
  uint8_t block[kCopyBlock];
  bool ok = true;
  for (;;) {
    const long got = fs.Read(handle, block, sizeof block);
    if (got < 0 || bytes.size() > kLargestReadBack) ok = false;
    if (got <= 0 || !ok) break;
    bytes.insert(bytes.end(), block, block + got);
  }
  fs.Close(handle);
  return ok;
}

// A new file under a temporary name beside its target: created exclusively (never through a
// link, never over anything), written, flushed and closed. Removed again unless kept.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string name) : fs_(CurrentFileSystem()), name_(std::move(name)) {}
  ~TemporaryFile() { Discard(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  FileStatus Create(const std::string& hostFolder, const std::string& targetName,
                    uint32_t permissions) {
    // A name taken by chance (or planted) is passed over for another.
    for (int attempt = 0; attempt < 8; ++attempt) {
      path_ =
          Join(hostFolder, "." + targetName + "." + UniquePart() + std::string(kTemporarySuffix));
      handle_ = fs_.CreateNew(path_, permissions);
      if (handle_ >= 0) return FileStatus::Ok();
      createError_ = fs_.LastError();
      if (createError_ != HostError::kExists) break;
    }
    path_.clear();
    return WriteFailure(createError_, FileError::kOpenWrite, "Could not create " + name_ + ".",
                        name_);
  }
  HostError CreateError() const { return createError_; }

  FileStatus Write(const uint8_t* bytes, std::size_t count) {
    const long written = fs_.Write(handle_, bytes, count);
    if (written < 0 || static_cast<std::size_t>(written) != count) {
      const HostError error = written < 0 ? fs_.LastError() : HostError::kNoSpace;
      return WriteFailure(error, FileError::kWrite, "Could not write " + name_ + ".", name_);
    }
    written_ += count;
    return FileStatus::Ok();
  }

  // The permission bits, and the owner and group where they differ from the new file's.
  bool TakeIdentity(const EntryInfo& of) {
    if (!fs_.SetPermissions(handle_, of.permissions & kPermissionBits)) return false;
    const std::optional<EntryInfo> mine = fs_.Info(path_);
    if (!mine) return false;
    if (mine->owner == of.owner && mine->group == of.group) return true;
    return fs_.SetOwner(handle_, of.owner, of.group);
  }
  bool SetPermissions(uint32_t permissions) {
    return fs_.SetPermissions(handle_, permissions & kPermissionBits);
  }

  // Flushes and closes the file and checks that it holds every byte written.
  FileStatus Finish() {
    const bool flushed = fs_.Flush(handle_);
    const HostError flushError = fs_.LastError();
    const bool closed = fs_.Close(handle_);
    handle_ = -1;
    if (!flushed || !closed) {
      return WriteFailure(flushed ? fs_.LastError() : flushError, FileError::kFinish,
                          "Could not finish writing " + name_ + ".", name_);
    }
    const std::optional<EntryInfo> info = fs_.Info(path_);
    if (!info || info->size != written_) {
      return FileStatus::Failed(FileError::kSizeMismatch, "Copy of " + name_ + " is incomplete.");
    }
    return FileStatus::Ok();
  }

  const std::string& Path() const { return path_; }
  // The file was renamed into place (or handed on): it is no longer this object's to remove.
  void Keep() { kept_ = true; }
  void Discard() {
    if (handle_ >= 0) fs_.Close(handle_);
    handle_ = -1;
    if (!path_.empty() && !kept_) fs_.Remove(path_);
    path_.clear();
  }

 private:
  FileSystem& fs_;
  std::string name_;
  std::string path_;
  int handle_ = -1;
  uint64_t written_ = 0;
  HostError createError_ = HostError::kNone;
  bool kept_ = false;
};

// Writes bytes over an existing file in place, then reads it back. `touched` tells whether
// the file may have been changed, so that the caller knows whether to put it back.
FileStatus OverwriteInPlace(FileSystem& fs, const std::string& target,
                            std::span<const uint8_t> bytes, const std::string& name,
                            bool& touched) {
  touched = false;
  const int handle = fs.OpenExisting(target);
  if (handle < 0) {
    return FileStatus::Failed(FileError::kOpenWrite, "Could not open " + name + " for writing.");
  }
  touched = true;
  const long written = fs.Write(handle, bytes.data(), bytes.size());
  FileStatus status;
  if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
    status = WriteFailure(written < 0 ? fs.LastError() : HostError::kNoSpace, FileError::kWrite,
                          "Could not write " + name + ".", name);
  } else if (!fs.Truncate(handle, bytes.size()) || !fs.Flush(handle)) {
    status = WriteFailure(fs.LastError(), FileError::kFinish,
                          "Could not finish writing " + name + ".", name);
  }
  const bool closed = fs.Close(handle);
  if (!status) return status;
  if (!closed) {
    return WriteFailure(fs.LastError(), FileError::kFinish,
                        "Could not finish writing " + name + ".", name);
  }
  std::vector<uint8_t> readBack;
  if (!ReadAllHost(fs, target, readBack) ||
      !std::equal(readBack.begin(), readBack.end(), bytes.begin(), bytes.end())) {
    return FileStatus::Failed(FileError::kSizeMismatch, name + " did not read back as written.");
  }
  return FileStatus::Ok();
}

// The write for a file that must stay the same file (hard links), or whose folder takes no
// new file: the old bytes are kept aside in memory and put back when the write fails.
FileStatus WriteInPlace(FileSystem& fs, const std::string& target, std::span<const uint8_t> bytes,
                        const std::string& name) {
  std::vector<uint8_t> old;
  if (!ReadAllHost(fs, target, old)) {
    return FileStatus::Failed(FileError::kOpenRead, "Could not read " + name + ".");
  }
  bool touched = false;
  const FileStatus written = OverwriteInPlace(fs, target, bytes, name, touched);
  if (written || !touched) return written;
  bool ignored = false;
  if (!OverwriteInPlace(fs, target, old, name, ignored)) {
    return FileStatus::Failed(FileError::kNotRestored,
                              name + " may be damaged: the old bytes could not be put back.");
  }
  return written;
}

}  // namespace

FileStatus WriteWholeFile(std::string_view path, std::span<const uint8_t> bytes,
                          NewFileName naming) {
  FileSystem& fs = CurrentFileSystem();
  const std::string name = Named(path);
  std::string target = host_paths::ResolveForWrite(path, naming);
  std::optional<EntryInfo> existing = fs.Info(target);
  if (existing && existing->isLink) {
    // Written through: the link stays a link and its target gets the new bytes.
    const std::optional<std::string> real = fs.RealPath(target);
    if (!real) {
      return FileStatus::Failed(FileError::kNotFound, name + " is a link that leads nowhere.");
    }
    target = *real;
    existing = fs.Info(target);
  }
  if (existing) {
    if (existing->kind != EntryKind::kFile) {
      return FileStatus::Failed(FileError::kNotRegular, name + " is not a regular file.");
    }
    if ((existing->permissions & kAnyWriteBit) == 0) {
      return FileStatus::Failed(FileError::kReadOnly, name + " is read-only.");
    }
    if (existing->linkCount > 1) return WriteInPlace(fs, target, bytes, name);
  }
  const HostParts parts = SplitHost(target);
  TemporaryFile temporary(name);
  // Private until it has the old file's permission bits.
  FileStatus status = temporary.Create(parts.folder, parts.name, existing ? 0600 : 0666);
  if (!status) {
    if (existing && temporary.CreateError() == HostError::kDenied) {
      return WriteInPlace(fs, target, bytes, name);
    }
    return status;
  }
  if (existing && !temporary.TakeIdentity(*existing)) {
    temporary.Discard();
    return WriteInPlace(fs, target, bytes, name);
  }
  if (status = temporary.Write(bytes.data(), bytes.size()); !status) return status;
  if (status = temporary.Finish(); !status) return status;
  if (!fs.Rename(temporary.Path(), target)) {
    return WriteFailure(fs.LastError(), FileError::kReplace, "Could not replace " + name + ".",
                        name);
  }
  temporary.Keep();
  return FileStatus::Ok();
}

StagedCopy::StagedCopy(StagedCopy&& other) noexcept {
  *this = std::move(other);
}

StagedCopy& StagedCopy::operator=(StagedCopy&& other) noexcept {
  if (this != &other) {
    Discard();
    name_ = std::move(other.name_);
    temporary_ = std::exchange(other.temporary_, {});
    target_ = std::move(other.target_);
    committed_ = std::exchange(other.committed_, false);
  }
  return *this;
}

StagedCopy::~StagedCopy() {
  Discard();
}

void StagedCopy::Discard() {
  if (!temporary_.empty() && !committed_) CurrentFileSystem().Remove(temporary_);
  temporary_.clear();
}

FileStatus StagedCopy::Stage(std::string_view source, std::string_view destination,
                             Destination destinationKnown) {
  Discard();
  committed_ = false;
  FileSystem& fs = CurrentFileSystem();
  name_ = Named(destination);
  if (destinationKnown == Destination::kFoundFree) {
    const host_paths::SplitPath parts = host_paths::Split(destination);
    target_ = Join(host_paths::ResolveFolder(parts.folder), host_paths::UpperAscii(parts.name));
  } else {
    target_ = host_paths::ResolveForWrite(destination);
  }
  if (fs.Info(target_)) return FileStatus::Failed(FileError::kExists, name_ + " exists already.");
  const std::optional<std::string> resolvedSource = ResolveExisting(source);
  const std::optional<EntryInfo> sourceInfo =
      resolvedSource ? fs.Info(*resolvedSource) : std::nullopt;
  if (!sourceInfo) {
    return FileStatus::Failed(FileError::kNotFound, Named(source) + " was not found.");
  }
  const FileStatus notRegular =
      FileStatus::Failed(FileError::kNotRegular, Named(source) + " is not a regular file.");
  if (sourceInfo->kind != EntryKind::kFile) return notRegular;
  const int input = fs.OpenRead(*resolvedSource);
  if (input < 0) {
    if (fs.LastError() == HostError::kNotRegular) return notRegular;
    return FileStatus::Failed(FileError::kOpenRead, "Could not open " + Named(source) + ".");
  }
  struct CloseInput {
    FileSystem& fs;
    int handle;
    ~CloseInput() { fs.Close(handle); }
  } closeInput{fs, input};

  const HostParts parts = SplitHost(target_);
  TemporaryFile temporary(name_);
  FileStatus status;
  if (status = temporary.Create(parts.folder, parts.name, 0600); !status) return status;
  uint8_t block[kCopyBlock];
  for (;;) {
    const long got = fs.Read(input, block, sizeof block);
    if (got < 0) {
      return FileStatus::Failed(FileError::kRead, "Could not read " + Named(source) + ".");
    }
    if (got == 0) break;
    if (status = temporary.Write(block, static_cast<std::size_t>(got)); !status) return status;
  }
  if (!temporary.SetPermissions(sourceInfo->permissions)) {
    return FileStatus::Failed(FileError::kFinish, "Could not finish writing " + name_ + ".");
  }
  if (status = temporary.Finish(); !status) return status;
  temporary_ = temporary.Path();
  temporary.Keep();  // now this object's to remove
  return FileStatus::Ok();
}

FileStatus StagedCopy::Commit() {
  FileSystem& fs = CurrentFileSystem();
  if (temporary_.empty() || committed_) return FileStatus::Ok();
  if (!fs.RenameNew(temporary_, target_)) {
    if (fs.LastError() == HostError::kExists) {
      return FileStatus::Failed(FileError::kExists, name_ + " exists already.");
    }
    return WriteFailure(fs.LastError(), FileError::kReplace,
                        "Could not finish copying " + name_ + ".", name_);
  }
  committed_ = true;
  temporary_.clear();
  return FileStatus::Ok();
}

FileStatus StagedCopy::Withdraw() {
  if (!committed_) return FileStatus::Ok();
  if (!CurrentFileSystem().Remove(target_)) {
    return FileStatus::Failed(FileError::kRemove, "Could not delete " + name_ + ".");
  }
  committed_ = false;
  return FileStatus::Ok();
}

FileStatus CopyFileContents(std::string_view source, std::string_view destination) {
  StagedCopy copy;
  if (FileStatus status = copy.Stage(source, destination); !status) return status;
  return copy.Commit();
}

bool IsTemporaryFileName(std::string_view name) {
  // "." + target + "." + digits + ".TMP", the target not empty.
  constexpr std::size_t kTail = 1 + kUniqueDigits + kTemporarySuffix.size();
  if (name.size() < 2 + kTail || name.front() != '.') return false;
  if (!name.ends_with(kTemporarySuffix)) return false;
  const std::string_view tail = name.substr(name.size() - kTail);
  if (tail.front() != '.') return false;
  return std::all_of(tail.begin() + 1, tail.begin() + 1 + kUniqueDigits,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

namespace {

class TemporaryNamesSink final : public EntrySink {
 public:
  bool Wants(std::string_view name) const override { return IsTemporaryFileName(name); }
  void Take(std::string_view name, EntryKind) override { names.emplace_back(name); }
  std::vector<std::string> names;
};

// Lists the folder for its temporary files, handing alongside (when there is one) what it
// wants; nothing when the folder cannot be listed.
std::optional<std::vector<std::string>> ListTemporaryFiles(FileSystem& fs,
                                                           const std::string& hostFolder,
                                                           EntrySink* alongside) {
  TemporaryNamesSink found;
  std::optional<EntrySinkPair> both;
  if (alongside) both.emplace(found, *alongside);
  EntrySink& sink = both ? static_cast<EntrySink&>(*both) : found;
  if (!host_paths::ListHostFolder(fs, hostFolder, true, sink)) return std::nullopt;
  return std::move(found.names);
}

int RemoveTemporaryFiles(FileSystem& fs, const std::string& hostFolder,
                         const std::vector<std::string>& names) {
  int removed = 0;
  for (const std::string& name : names) {
    const std::string path = Join(hostFolder, name);
    // The program only ever makes regular files: a link or a FIFO of that name is not its own.
    const std::optional<EntryInfo> info = fs.Info(path);
    if (!info || info->isLink || info->kind != EntryKind::kFile) continue;
    if (fs.Remove(path)) ++removed;
  }
  return removed;
}

}  // namespace

int RemoveStaleTemporaryFiles(std::string_view folderPrefix) {
  FileSystem& fs = CurrentFileSystem();
  const std::string hostFolder = host_paths::ResolveFolder(folderPrefix);
  const std::optional<std::vector<std::string>> names = ListTemporaryFiles(fs, hostFolder, nullptr);
  return names ? RemoveTemporaryFiles(fs, hostFolder, *names) : 0;
}

int RemoveStaleTemporaryFiles(std::string_view folderPrefix, EntrySink& alongside, bool& listed) {
  FileSystem& fs = CurrentFileSystem();
  const std::string hostFolder = host_paths::ResolveFolder(folderPrefix);
  const std::optional<std::vector<std::string>> names =
      ListTemporaryFiles(fs, hostFolder, &alongside);
  listed = names.has_value();
  return names ? RemoveTemporaryFiles(fs, hostFolder, *names) : 0;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), fs_(std::exchange(other.fs_, nullptr)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, -1);
    fs_ = std::exchange(other.fs_, nullptr);
  }
  return *this;
}

FolderLock::~FolderLock() {
  Release();
}

FileStatus FolderLock::Acquire(std::string_view folderPrefix) {
  Release();
  FileSystem& fs = CurrentFileSystem();
  const std::string hostFolder = host_paths::ResolveFolder(folderPrefix);
  handle_ = fs.LockFolder(hostFolder.empty() ? std::string(".") : hostFolder);
  if (handle_ >= 0) fs_ = &fs;
  if (handle_ >= 0 || fs.LastError() != HostError::kBusy) return FileStatus::Ok();
  return FileStatus::Failed(FileError::kBusy, "The folder is in use by another program.");
}

void FolderLock::Release() {
  if (handle_ >= 0) fs_->Unlock(handle_);
  handle_ = -1;
  fs_ = nullptr;
}

}  // namespace wb
