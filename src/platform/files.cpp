#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace wb {
namespace {

constexpr std::size_t kCopyBlock = 2048;

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperAscii(c);
  return result;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The program path split at its last separator: the folder prefix (separator kept) and the
// last component.
struct SplitPath {
  std::string_view folder;
  std::string_view name;
};

SplitPath Split(std::string_view programPath) {
  std::size_t cut = programPath.size();
  while (cut > 0 && !IsSeparator(programPath[cut - 1])) --cut;
  return {programPath.substr(0, cut), programPath.substr(cut)};
}

// The host folder to list for a program folder prefix ("" is the current folder).
std::string HostFolder(std::string_view folderPrefix) {
  return folderPrefix.empty() ? std::string(".") : HostPath(folderPrefix);
}

std::string JoinHost(const std::string& hostFolder, std::string_view name) {
  if (hostFolder.empty()) return std::string(name);
  if (hostFolder.back() == '/') return hostFolder + std::string(name);
  return hostFolder + "/" + std::string(name);
}

// The entry of a folder whose name matches regardless of case (the first in listing order).
std::optional<std::string> FindSpelling(FileSystem& fs, const std::string& hostFolder,
                                        std::string_view name) {
  const auto entries = fs.ListFolder(hostFolder.empty() ? std::string(".") : hostFolder, true);
  if (!entries) return std::nullopt;
  std::optional<std::string> found;
  for (const HostEntry& entry : *entries) {
    if (!SameNameIgnoringCase(entry.name, name)) continue;
    if (!found || NameLess(entry.name, *found)) found = entry.name;
  }
  return found;
}

// Where a file that is about to be written goes: the existing entry of that name in any
// spelling, otherwise the name in capitals (or as given) inside the (resolved) folder.
std::string ResolveForWrite(std::string_view programPath, NewFileName naming) {
  FileSystem& fs = CurrentFileSystem();
  const SplitPath parts = Split(programPath);
  std::string hostFolder;
  if (!parts.folder.empty()) {
    hostFolder = ResolveExisting(parts.folder).value_or(HostPath(parts.folder));
  }
  const std::string exact = JoinHost(hostFolder, parts.name);
  if (fs.Exists(exact)) return exact;
  if (auto spelling = FindSpelling(fs, hostFolder, parts.name))
    return JoinHost(hostFolder, *spelling);
  if (naming == NewFileName::kAsGiven) return exact;
  return JoinHost(hostFolder, UpperAscii(parts.name));
}

// A hidden temporary name beside the target, so that no listing shows it as a car file.
std::string TemporaryBeside(const std::string& hostTarget) {
  const std::size_t cut = hostTarget.find_last_of('/');
  const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
  return hostTarget.substr(0, start) + "." + hostTarget.substr(start) + ".TMP";
}

int OpenForReading(std::string_view programPath) {
  FileSystem& fs = CurrentFileSystem();
  const std::string exact = HostPath(programPath);
  int handle = fs.OpenRead(exact);
  if (handle >= 0) return handle;
  const std::optional<std::string> resolved = ResolveExisting(programPath);
  if (!resolved || *resolved == exact) return -1;
  return fs.OpenRead(*resolved);
}

std::string Named(std::string_view programPath) {
  return std::string(LastComponent(programPath));
}

// Writes the bytes through handle to the temporary file, finishes it and renames it into
// place; removes the temporary file on any failure. The handle is always closed.
class TemporaryWrite {
 public:
  explicit TemporaryWrite(std::string_view programPath, NewFileName naming = NewFileName::kCapitals)
      : fs_(CurrentFileSystem()),
        name_(Named(programPath)),
        target_(ResolveForWrite(programPath, naming)),
        temporary_(TemporaryBeside(target_)) {}
  ~TemporaryWrite() { Abandon(); }

  FileStatus Open() {
    if (fs_.IsReadOnly(target_)) {
      return FileStatus::Failed(FileError::kOpenWrite, name_ + " is read-only.");
    }
    handle_ = fs_.OpenWrite(temporary_);
    opened_ = handle_ >= 0;
    if (handle_ < 0)
      return FileStatus::Failed(FileError::kOpenWrite, "Could not create " + name_ + ".");
    return FileStatus::Ok();
  }

  FileStatus Write(const uint8_t* bytes, std::size_t count) {
    const long written = fs_.Write(handle_, bytes, count);
    if (written < 0) return FileStatus::Failed(FileError::kWrite, "Could not write " + name_ + ".");
    if (static_cast<std::size_t>(written) != count) {
      return FileStatus::Failed(FileError::kShortWrite, "Disk full writing " + name_ + ".");
    }
    written_ += count;
    return FileStatus::Ok();
  }

  // Flushes and closes the temporary file, checks that it holds every byte written and
  // renames it over the target.
  FileStatus Commit() {
    const bool flushed = fs_.Flush(handle_);
    const bool closed = fs_.Close(handle_);
    handle_ = -1;
    if (!flushed || !closed) {
      return FileStatus::Failed(FileError::kFinish, "Could not finish writing " + name_ + ".");
    }
    if (fs_.Size(temporary_) != written_) {
      return FileStatus::Failed(FileError::kSizeMismatch, "Copy of " + name_ + " is incomplete.");
    }
    if (!fs_.Rename(temporary_, target_)) {
      return FileStatus::Failed(FileError::kReplace, "Could not replace " + name_ + ".");
    }
    committed_ = true;
    return FileStatus::Ok();
  }

 private:
  void Abandon() {
    if (handle_ >= 0) fs_.Close(handle_);
    handle_ = -1;
    if (opened_ && !committed_) fs_.Remove(temporary_);
  }

  FileSystem& fs_;
  std::string name_;
  std::string target_;
  std::string temporary_;
  int handle_ = -1;
  uint64_t written_ = 0;
  bool opened_ = false;
  bool committed_ = false;
};

class PosixFileSystem final : public FileSystem {
 public:
  std::optional<std::vector<HostEntry>> ListFolder(const std::string& hostFolder,
                                                   bool includeHidden) override {
    const std::string folder = hostFolder.empty() ? std::string(".") : hostFolder;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<HostEntry> entries;
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (!includeHidden && name.front() == '.') continue;
      entries.push_back({std::string(name), KindOf(dirfd(dir), entry)});
    }
    closedir(dir);
    return entries;
  }

  bool Exists(const std::string& hostPath) override {
    struct stat info;
    return stat(hostPath.c_str(), &info) == 0;
  }

  bool IsFolder(const std::string& hostPath) override {
    struct stat info;
    return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  std::optional<uint64_t> Size(const std::string& hostPath) override {
    struct stat info;
    if (stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
  }

  bool IsReadOnly(const std::string& hostPath) override {
    struct stat info;
    return stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  }

  int OpenRead(const std::string& hostPath) override {
    // A folder opens too, but reading it fails, which every reader reports.
    return open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  }

  int OpenWrite(const std::string& hostPath) override {
    return open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }

  long Read(int handle, void* buffer, std::size_t count) override {
    ssize_t got;
    do {
      got = read(handle, buffer, count);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
  }

  // Writes everything unless the disk refuses; a partial count means it ran out of room.
  long Write(int handle, const void* buffer, std::size_t count) override {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      const ssize_t put = write(handle, bytes + done, count - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return done > 0 ? static_cast<long>(done) : -1;
      done += static_cast<std::size_t>(put);
    }
    return static_cast<long>(done);
  }

  bool Flush(int handle) override { return fsync(handle) == 0 || errno == EINVAL; }
  bool Close(int handle) override { return close(handle) == 0; }
  bool Rename(const std::string& from, const std::string& to) override {
    return rename(from.c_str(), to.c_str()) == 0;
  }
  bool Remove(const std::string& hostPath) override { return unlink(hostPath.c_str()) == 0; }
  bool MakeDir(const std::string& hostPath) override { return mkdir(hostPath.c_str(), 0777) == 0; }

  std::string CurrentDir() override {
    std::string buffer(PATH_MAX, '\0');
    if (!getcwd(buffer.data(), buffer.size())) return {};
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
  }

 private:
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
    if (S_ISREG(info.st_mode)) return EntryKind::kFile;
    if (S_ISDIR(info.st_mode)) return EntryKind::kFolder;
    return EntryKind::kOther;
  }
};

FileSystem* installed = nullptr;

}  // namespace

std::string HostPath(std::string_view programPath) {
  std::string host(programPath);
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy matching with one backtrack point: the last "*" seen.
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool NameLess(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto ua = static_cast<unsigned char>(UpperAscii(a[i]));
    const auto ub = static_cast<unsigned char>(UpperAscii(b[i]));
    if (ua != ub) return ua < ub;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::string_view LastComponent(std::string_view programPath) {
  return Split(programPath).name;
}

int FileSearch::FinalCode() const {
  if (!folderFound) return kSearchPathNotFound;
  return entries.empty() ? kSearchFileNotFound : kSearchNoMoreFiles;
}

FileSearch SearchFiles(std::string_view pattern, Selection selection, bool includeHidden) {
  const SplitPath parts = Split(pattern);
  FileSearch search;
  std::string hostFolder = HostFolder(parts.folder);
  if (!parts.folder.empty()) hostFolder = ResolveExisting(parts.folder).value_or(hostFolder);
  const auto listed = CurrentFileSystem().ListFolder(hostFolder, includeHidden);
  if (!listed) {
    search.folderFound = false;
    return search;
  }
  for (const HostEntry& entry : *listed) {
    const bool wanted =
        entry.kind == EntryKind::kFile ||
        (entry.kind == EntryKind::kFolder && selection == Selection::kFilesAndFolders);
    if (wanted && WildcardMatch(parts.name, entry.name)) {
      search.entries.push_back({entry.name, entry.kind == EntryKind::kFolder});
    }
  }
  std::sort(search.entries.begin(), search.entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return NameLess(a.name, b.name); });
  return search;
}

std::vector<FoundEntry> FindFiles(std::string_view pattern, Selection selection,
                                  bool includeHidden) {
  return SearchFiles(pattern, selection, includeHidden).entries;
}

std::optional<std::string> ResolveExisting(std::string_view programPath) {
  FileSystem& fs = CurrentFileSystem();
  const std::string exact = HostPath(programPath);
  if (exact.empty()) return std::nullopt;
  if (fs.Exists(exact)) return exact;
  // Walk the components, finding each in its folder regardless of case.
  std::string resolved = exact.front() == '/' ? "/" : "";
  std::size_t at = 0;
  while (at < exact.size()) {
    std::size_t end = exact.find('/', at);
    if (end == std::string::npos) end = exact.size();
    const std::string_view component = std::string_view(exact).substr(at, end - at);
    at = end + 1;
    if (component.empty()) continue;
    std::string candidate = resolved + std::string(component);
    if (component != "." && component != ".." && !fs.Exists(candidate)) {
      const auto spelling = FindSpelling(fs, resolved, component);
      if (!spelling) return std::nullopt;
      candidate = resolved + *spelling;
    }
    resolved = candidate + "/";
  }
  if (resolved.size() > 1 && exact.back() != '/') resolved.pop_back();
  return resolved;
}

std::optional<FileBytes> ReadWholeFile(std::string_view path, std::size_t maxBytes) {
  FileSystem& fs = CurrentFileSystem();
  const int handle = OpenForReading(path);
  if (handle < 0) return std::nullopt;
  FileBytes file;
  file.bytes.resize(maxBytes);
  std::size_t count = 0;
  bool failed = false;
  while (count < maxBytes) {
    const long got = fs.Read(handle, file.bytes.data() + count, maxBytes - count);
    if (got < 0) failed = true;
    if (got <= 0) break;
    count += static_cast<std::size_t>(got);
  }
  if (!failed && count == maxBytes) {
    uint8_t extra;
    const long got = fs.Read(handle, &extra, 1);
    failed = got < 0;
    file.truncated = got > 0;
  }
  fs.Close(handle);  // nothing was written, so a failed close loses nothing
  if (failed) return std::nullopt;
  file.bytes.resize(count);
  return file;
}

FileStatus WriteFileAtomic(std::string_view path, const std::vector<uint8_t>& bytes,
                           NewFileName naming) {
  TemporaryWrite write(path, naming);
  if (FileStatus status = write.Open(); !status) return status;
  if (FileStatus status = write.Write(bytes.data(), bytes.size()); !status) return status;
  return write.Commit();
}

FileStatus CopyFileContents(std::string_view source, std::string_view destination) {
  FileSystem& fs = CurrentFileSystem();
  const int input = OpenForReading(source);
  if (input < 0)
    return FileStatus::Failed(FileError::kOpenRead, "Could not open " + Named(source) + ".");
  struct CloseInput {
    FileSystem& fs;
    int handle;
    ~CloseInput() { fs.Close(handle); }
  } closeInput{fs, input};

  TemporaryWrite write(destination);
  if (FileStatus status = write.Open(); !status) return status;
  uint8_t block[kCopyBlock];
  for (;;) {
    const long got = fs.Read(input, block, sizeof block);
    if (got < 0)
      return FileStatus::Failed(FileError::kRead, "Could not read " + Named(source) + ".");
    if (got == 0) break;
    if (FileStatus status = write.Write(block, static_cast<std::size_t>(got)); !status) {
      return status;
    }
  }
  return write.Commit();
}

FileStatus RemoveFile(std::string_view path) {
  const std::optional<std::string> resolved = ResolveExisting(path);
  if (!resolved) return FileStatus::Failed(FileError::kNotFound, Named(path) + " was not found.");
  if (!CurrentFileSystem().Remove(*resolved)) {
    return FileStatus::Failed(FileError::kRemove, "Could not delete " + Named(path) + ".");
  }
  return FileStatus::Ok();
}

FileStatus MakeFolder(std::string_view path) {
  std::string_view trimmed = path;
  while (!trimmed.empty() && IsSeparator(trimmed.back())) trimmed.remove_suffix(1);
  const SplitPath parts = Split(trimmed);
  const auto refuse = [&] {
    return FileStatus::Failed(FileError::kMakeFolder,
                              "Could not make folder " + std::string(parts.name) + ".");
  };
  if (parts.name.empty() || parts.name == "." || parts.name == "..") return refuse();
  FileSystem& fs = CurrentFileSystem();
  std::string hostFolder;
  if (!parts.folder.empty()) {
    hostFolder = ResolveExisting(parts.folder).value_or(HostPath(parts.folder));
  }
  if (FindSpelling(fs, hostFolder, parts.name)) return refuse();
  if (!fs.MakeDir(JoinHost(hostFolder, parts.name))) return refuse();
  return FileStatus::Ok();
}

bool PathExists(std::string_view path) {
  return ResolveExisting(path).has_value();
}

bool FolderExists(std::string_view path) {
  const std::optional<std::string> resolved = ResolveExisting(path.empty() ? "." : path);
  return resolved && CurrentFileSystem().IsFolder(*resolved);
}

std::optional<uint64_t> FileSize(std::string_view path) {
  const std::optional<std::string> resolved = ResolveExisting(path);
  if (!resolved) return std::nullopt;
  return CurrentFileSystem().Size(*resolved);
}

std::string CurrentDirectory() {
  return CurrentFileSystem().CurrentDir();
}

FileSystem& HostFileSystem() {
  static PosixFileSystem host;
  return host;
}

void InstallFileSystem(FileSystem* fs) {
  installed = fs;
}

FileSystem& CurrentFileSystem() {
  return installed ? *installed : HostFileSystem();
}

}  // namespace wb
