// The writing half of the file layer: temporary files, whole-file writes that keep the
// file's identity, copies staged beside their destination, the clean-up of temporary files
// a killed program left, and folder locks.
#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "platform/files.h"
#include "platform/host_paths.h"
#include "platform/stop_signals.h"
#include "platform/write_journal.h"
#include "platform/write_steps.h"

namespace wb {
namespace {

using host_paths::HostParts;
using host_paths::Join;
using host_paths::SplitHost;

// Small reads and writes go in blocks of this size; a copy, between whose blocks a stop
// (SIGTERM) is looked for, in blocks of kCopyBlock.
constexpr std::size_t kSmallBlock = 2048;
constexpr std::size_t kCopyBlock = 64 * 1024;
constexpr std::size_t kUniqueDigits = 12;
constexpr std::string_view kTemporarySuffix = ".TMP";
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

// A new file under a temporary name beside its target: created exclusively (never through a
// link, never over anything), written, flushed and closed. Removed again unless kept.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string name) : fs_(CurrentFileSystem()), name_(std::move(name)) {}
  TemporaryFile(FileSystem& fs, std::string name) : fs_(fs), name_(std::move(name)) {}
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
    position_ += count;
    size_ = std::max(size_, position_);
    return FileStatus::Ok();
  }
  // The next write goes to offset: what lies between the end and there is a hole.
  FileStatus Seek(uint64_t offset) {
    if (!fs_.Seek(handle_, offset)) {
      return FileStatus::Failed(FileError::kWrite, "Could not write " + name_ + ".");
    }
    position_ = offset;
    return FileStatus::Ok();
  }
  // The file gets this size, a hole at its end where it grows.
  FileStatus Resize(uint64_t size) {
    if (!fs_.Truncate(handle_, size)) {
      return WriteFailure(fs_.LastError(), FileError::kWrite, "Could not write " + name_ + ".",
                          name_);
    }
    size_ = size;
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
    if (!info) {
      return FileStatus::Failed(FileError::kFinish, "Could not finish writing " + name_ + ".");
    }
    if (info->size != size_) {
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
  uint64_t position_ = 0;
  uint64_t size_ = 0;
  HostError createError_ = HostError::kNone;
  bool kept_ = false;
};

// The entry of a name could not be looked at for a reason other than its absence: nothing
// is written, since whatever is there (its permission bits, a link) would be lost.
FileStatus LookUpFailure(HostError error, const std::string& name) {
  if (error == HostError::kDenied) {
    return FileStatus::Failed(FileError::kLookUp, "Permission denied looking at " + name + ".");
  }
  return FileStatus::Failed(FileError::kLookUp, "Could not look at " + name + ".");
}

// Where a write in place keeps its journal.
enum class JournalPlace {
  kBesideTheName,  // beside the name the file is written by
  kNone,           // that folder takes no new file: the old bytes are kept in memory only
};

// The write for a file that must stay the same file (hard links), or whose folder takes no
// new file: the old bytes are kept in a journal beside the name it is written by (so that a
// kill cannot leave it half written) and in memory, and put back when the write fails.
FileStatus WriteInPlace(FileSystem& fs, const std::string& named, const std::string& target,
                        const EntryInfo& targetInfo, std::span<const uint8_t> bytes,
                        const std::string& name, JournalPlace journalPlace) {
  write_journal::Journal journal;
  if (journalPlace == JournalPlace::kBesideTheName) {
    // A write of this file that was cut off earlier is put right first, so that the bytes
    // kept now are the file's own.
    write_journal::ReplayJournalOf(fs, named);
  }
  std::vector<uint8_t> old;
  if (!write_steps::ReadAllHost(fs, target, old, write_steps::kLargestReadBack)) {
    return FileStatus::Failed(FileError::kOpenRead, "Could not read " + name + ".");
  }
  if (journalPlace == JournalPlace::kBesideTheName) {
    const FileStatus kept = journal.Begin(fs, named, targetInfo, old, bytes, name);
    const bool folderTakesNoFile =
        !kept && kept.error == FileError::kOpenWrite && journal.BeginError() == HostError::kDenied;
    if (!kept && !folderTakesNoFile) return kept;
  }
  bool touched = false;
  const FileStatus written = write_steps::OverwriteInPlace(fs, target, bytes, name, touched);
  if (written || !touched) {
    journal.End();
    return written;
  }
  bool ignored = false;
  if (!write_steps::OverwriteInPlace(fs, target, old, name, ignored)) {
    // The journal stays: the next start puts the old bytes back.
    return FileStatus::Failed(FileError::kNotRestored,
                              name + " may be damaged: the old bytes could not be put back.");
  }
  journal.End();
  return written;
}

// Copies the data of the open file `input` (of the given size) into the temporary file,
// stretch by stretch, so that a sparse file's holes stay holes; a stop asked for (SIGTERM,
// SIGHUP) ends the copy between two blocks.
FileStatus CopyData(FileSystem& fs, int input, uint64_t size, const std::string& sourceName,
                    TemporaryFile& output) {
  const FileStatus unreadable =
      FileStatus::Failed(FileError::kRead, "Could not read " + sourceName + ".");
  std::vector<uint8_t> block(kCopyBlock);
  uint64_t at = 0;
  while (at < size) {
    const std::optional<DataStretch> data = fs.NextData(input, at);
    if (!data) return unreadable;
    if (data->start >= data->end || data->start >= size) break;  // a hole up to the end
    if (!fs.Seek(input, data->start)) return unreadable;
    if (FileStatus status = output.Seek(data->start); !status) return status;
    at = data->start;
    const uint64_t end = std::min(data->end, size);
    while (at < end) {
      if (StopPending()) {
        return FileStatus::Failed(FileError::kStopped, "Stopped copying " + sourceName + ".");
      }
      const long got = fs.Read(input, block.data(), std::min<uint64_t>(block.size(), end - at));
      if (got < 0) return unreadable;
      if (got == 0) return output.Resize(at);  // the file ended early: it was cut meanwhile
      if (FileStatus status = output.Write(block.data(), static_cast<std::size_t>(got)); !status) {
        return status;
      }
      at += static_cast<uint64_t>(got);
    }
  }
  return at < size ? output.Resize(size) : FileStatus::Ok();
}

}  // namespace

namespace write_steps {

bool ReadAllHost(FileSystem& fs, const std::string& hostPath, std::vector<uint8_t>& bytes,
                 uint64_t largest) {
  const int handle = fs.OpenRead(hostPath);
  if (handle < 0) return false;
  bytes.clear();
  uint8_t block[kSmallBlock];
  bool ok = true;
  for (;;) {
    const long got = fs.Read(handle, block, sizeof block);
    if (got < 0 || bytes.size() > largest) ok = false;
    if (got <= 0 || !ok) break;
    bytes.insert(bytes.end(), block, block + got);
  }
  fs.Close(handle);
  return ok;
}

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
  if (!ReadAllHost(fs, target, readBack, kLargestReadBack) ||
      !std::equal(readBack.begin(), readBack.end(), bytes.begin(), bytes.end())) {
    return FileStatus::Failed(FileError::kSizeMismatch, name + " did not read back as written.");
  }
  return FileStatus::Ok();
}

FileStatus MakeFileAfresh(FileSystem& fs, const std::string& hostPath,
                          std::span<const uint8_t> bytes, uint32_t permissions, Replacing replacing,
                          FolderSync sync) {
  const HostParts parts = SplitHost(hostPath);
  const std::string& name = parts.name;
  const std::optional<EntryInfo> existing = fs.Info(hostPath);
  if (!existing && fs.LastError() != HostError::kNotFound) {
    return LookUpFailure(fs.LastError(), name);
  }
  if (existing && replacing == Replacing::kNothing) {
    return FileStatus::Failed(FileError::kExists, name + " exists already.");
  }
  // A link goes as a whole; anything else that is not a regular file stays as it is.
  if (existing && !existing->isLink && existing->kind != EntryKind::kFile) {
    return FileStatus::Failed(FileError::kNotRegular, name + " is not a regular file.");
  }
  TemporaryFile temporary(fs, name);
  FileStatus status;
  if (status = temporary.Create(parts.folder, name, permissions); !status) return status;
  if (status = temporary.Write(bytes.data(), bytes.size()); !status) return status;
  if (status = temporary.Finish(); !status) return status;
  const bool renamed = replacing == Replacing::kNothing ? fs.RenameNew(temporary.Path(), hostPath)
                                                        : fs.Rename(temporary.Path(), hostPath);
  if (!renamed) {
    if (fs.LastError() == HostError::kExists) {
      return FileStatus::Failed(FileError::kExists, name + " exists already.");
    }
    return WriteFailure(fs.LastError(), FileError::kReplace, "Could not replace " + name + ".",
                        name);
  }
  temporary.Keep();
  if (!fs.SyncFolder(parts.folder) && sync == FolderSync::kRequired) {
    // A new file the disk may not keep is no file: it goes (a file it took the place of is
    // gone already, so that one stays).
    if (replacing == Replacing::kNothing) fs.Remove(hostPath);
    return FileStatus::Failed(FileError::kNotSynced, "Could not finish writing " + name +
                                                         ": the disk did not confirm it.");
  }
  return FileStatus::Ok();
}

}  // namespace write_steps

FileStatus WriteWholeFile(std::string_view path, std::span<const uint8_t> bytes,
                          NewFileName naming) {
  FileSystem& fs = CurrentFileSystem();
  const std::string name = Named(path);
  // The name the program writes the file by, in the folder where the start-up looks for
  // left-overs: the temporary file (and a journal) stay beside it, even when it is a link to
  // a file elsewhere.
  const std::string named = host_paths::ResolveForWrite(path, naming);
  std::string target = named;
  std::optional<EntryInfo> existing = fs.Info(target);
  if (!existing && fs.LastError() != HostError::kNotFound) {
    return LookUpFailure(fs.LastError(), name);
  }
  if (existing && existing->isLink) {
    // Written through: the link stays a link and its target gets the new bytes.
    const std::optional<std::string> real = fs.RealPath(target);
    if (!real) {
      if (fs.LastError() != HostError::kNotFound) return LookUpFailure(fs.LastError(), name);
      return FileStatus::Failed(FileError::kNotFound, name + " is a link that leads nowhere.");
    }
    target = *real;
    existing = fs.Info(target);
    if (!existing) {
      if (fs.LastError() != HostError::kNotFound) return LookUpFailure(fs.LastError(), name);
      return FileStatus::Failed(FileError::kNotFound, name + " is a link that leads nowhere.");
    }
  }
  if (existing) {
    if (existing->kind != EntryKind::kFile) {
      return FileStatus::Failed(FileError::kNotRegular, name + " is not a regular file.");
    }
    if ((existing->permissions & kAnyWriteBit) == 0) {
      return FileStatus::Failed(FileError::kReadOnly, name + " is read-only.");
    }
    if (existing->linkCount > 1) {
      return WriteInPlace(fs, named, target, *existing, bytes, name, JournalPlace::kBesideTheName);
    }
  }
  const HostParts parts = SplitHost(named);
  TemporaryFile temporary(name);
  // Private until it has the old file's permission bits.
  FileStatus status = temporary.Create(parts.folder, parts.name, existing ? 0600 : 0666);
  if (!status) {
    if (existing && temporary.CreateError() == HostError::kDenied) {
      return WriteInPlace(fs, named, target, *existing, bytes, name, JournalPlace::kNone);
    }
    return status;
  }
  if (existing && !temporary.TakeIdentity(*existing)) {
    temporary.Discard();
    return WriteInPlace(fs, named, target, *existing, bytes, name, JournalPlace::kBesideTheName);
  }
  if (status = temporary.Write(bytes.data(), bytes.size()); !status) return status;
  if (status = temporary.Finish(); !status) return status;
  if (!fs.Rename(temporary.Path(), target)) {
    const HostError error = fs.LastError();
    // The target of a link lies on another disk, or in a folder that takes no new name.
    if (existing && target != named &&
        (error == HostError::kOtherDevice || error == HostError::kDenied)) {
      temporary.Discard();
      return WriteInPlace(fs, named, target, *existing, bytes, name, JournalPlace::kBesideTheName);
    }
    return WriteFailure(error, FileError::kReplace, "Could not replace " + name + ".", name);
  }
  temporary.Keep();
  // The new name survives a power cut. A folder that cannot be synced is no reason to call
  // the write failed: the file is in place, whole, and the old one is gone.
  fs.SyncFolder(SplitHost(target).folder);
  return FileStatus::Ok();
}

FileStatus ReplaceWithNewFile(std::string_view path, std::span<const uint8_t> bytes) {
  return write_steps::MakeFileAfresh(CurrentFileSystem(), host_paths::ExactHostPath(path), bytes,
                                     0600, write_steps::Replacing::kFileOrLink,
                                     write_steps::FolderSync::kBestEffort);
}

FileStatus CreateNewFile(std::string_view path, std::span<const uint8_t> bytes) {
  return write_steps::MakeFileAfresh(CurrentFileSystem(), host_paths::ExactHostPath(path), bytes,
                                     0600, write_steps::Replacing::kNothing,
                                     write_steps::FolderSync::kRequired);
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
  // As large as the file opened is: the one its name led to a moment before may be another.
  const std::optional<EntryInfo> opened = fs.HandleInfo(input);
  const uint64_t size = opened ? opened->size : sourceInfo->size;
  if (status = CopyData(fs, input, size, Named(source), temporary); !status) {
    return status;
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

bool SyncFolder(std::string_view folderPrefix) {
  return CurrentFileSystem().SyncFolder(host_paths::ResolveFolder(folderPrefix));
}

FileStatus CopyFileContents(std::string_view source, std::string_view destination) {
  StagedCopy copy;
  if (FileStatus status = copy.Stage(source, destination); !status) return status;
  return copy.Commit();
}

// "." + digits + ".TMP": what follows the target in a temporary file's name.
constexpr std::size_t kTemporaryTail = 1 + kUniqueDigits + kTemporarySuffix.size();

bool IsTemporaryFileName(std::string_view name) {
  // "." + target + "." + digits + ".TMP", the target not empty.
  if (name.size() < 2 + kTemporaryTail || name.front() != '.') return false;
  if (!name.ends_with(kTemporarySuffix)) return false;
  const std::string_view tail = name.substr(name.size() - kTemporaryTail);
  if (tail.front() != '.') return false;
  return std::all_of(tail.begin() + 1, tail.begin() + 1 + kUniqueDigits,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

bool IsTemporaryFileOf(std::string_view name, std::string_view target) {
  return IsTemporaryFileName(name) && name.size() == 1 + target.size() + kTemporaryTail &&
         name.substr(1, target.size()) == target;
}

namespace {

// The names of a folder that a write cut off may have left: temporary files and journals.
class LeftOverNamesSink final : public EntrySink {
 public:
  bool Wants(std::string_view name) const override {
    return IsTemporaryFileName(name) || write_journal::IsJournalName(name);
  }
  void Take(std::string_view name, EntryKind) override {
    (IsTemporaryFileName(name) ? temporaries : journals).emplace_back(name);
  }
  std::vector<std::string> temporaries;
  std::vector<std::string> journals;
};

// Lists the folder for what cut-off writes left, handing alongside (when there is one) what
// it wants; false when the folder cannot be listed.
bool ListLeftOvers(FileSystem& fs, const std::string& hostFolder, EntrySink* alongside,
                   LeftOverNamesSink& found) {
  std::optional<EntrySinkPair> both;
  if (alongside) both.emplace(found, *alongside);
  EntrySink& sink = both ? static_cast<EntrySink&>(*both) : found;
  return host_paths::ListHostFolder(fs, hostFolder, true, sink);
}

// Puts right the writes in place the journals tell of, then removes the temporary files.
int ClearLeftOvers(FileSystem& fs, const std::string& hostFolder, const LeftOverNamesSink& found) {
  for (const std::string& name : found.journals) write_journal::Replay(fs, hostFolder, name);
  int removed = 0;
  for (const std::string& name : found.temporaries) {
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
  LeftOverNamesSink found;
  return ListLeftOvers(fs, hostFolder, nullptr, found) ? ClearLeftOvers(fs, hostFolder, found) : 0;
}

int RemoveStaleTemporaryFiles(std::string_view folderPrefix, EntrySink& alongside, bool& listed) {
  FileSystem& fs = CurrentFileSystem();
  const std::string hostFolder = host_paths::ResolveFolder(folderPrefix);
  LeftOverNamesSink found;
  listed = ListLeftOvers(fs, hostFolder, &alongside, found);
  return listed ? ClearLeftOvers(fs, hostFolder, found) : 0;
}

void FinishCutOffWrite(std::string_view path) {
  write_journal::ReplayJournalOf(CurrentFileSystem(), host_paths::ExactHostPath(path));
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
