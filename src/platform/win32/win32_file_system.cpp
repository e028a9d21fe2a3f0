// The host's file system through the Win32 API, with the guarantees the POSIX one gives:
// - every path goes to the system as a full path in wide characters behind "\\?\", so that a
//   long path works and a name such as CON.RES is a file like any other, never a device;
// - listings with FindFirstFileExW; a name found is looked at through a handle, links (and
//   junctions) followed where the POSIX host follows symbolic links, never where it refuses
//   them (a new file, a file written in place);
// - a replace by MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, keeping
//   the spelling of the name replaced; create-only with CREATE_NEW; FlushFileBuffers;
// - the read-only attribute stands for a file without write permission, a file index and the
//   volume's serial number for the inode and device;
// - the folder lock is a named object of the system per folder (volume and file index): it
//   ends with the process however it ends, and leaves no file in the user's folder;
// - no folder watch: every scan lists the folder.
#include <windows.h>

#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/win32/folder_root.h"
#include "platform/win32/wide_text.h"

namespace wb {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr uint32_t kWritable = 0666;
constexpr uint32_t kReadOnly = 0444;
constexpr uint32_t kFolderBits = 0111;
// 100-nanosecond steps from 1601 to 1970, the epoch the program counts from.
constexpr int64_t kEpochIn100Ns = 116444736000000000LL;

HostError FromWin32(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return HostError::kNotFound;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
      return HostError::kExists;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return HostError::kDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return HostError::kNoSpace;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
      return HostError::kNotRegular;
    case ERROR_NOT_SAME_DEVICE:
      return HostError::kOtherDevice;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
    case ERROR_CALL_NOT_IMPLEMENTED:
      return HostError::kUnsupported;
    default:
      return HostError::kOther;
  }
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// Joins the components of an absolute path after its root, "." left out and ".." taking
// away the component before it (as Windows itself reads a path).
std::wstring Normalized(const std::wstring& root, const std::wstring& rest) {
  std::vector<std::wstring> components;
  std::size_t at = 0;
  while (at <= rest.size()) {
    std::size_t end = at;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::wstring component = rest.substr(at, end - at);
    if (component == L"..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != L".") {
      components.push_back(component);
    }
    at = end + 1;
  }
  std::wstring path = root;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) path += L'\\';
    path += components[i];
  }
  return path;
}

std::wstring CurrentFolderWide() {
  std::wstring folder(MAX_PATH, L'\0');
  DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  if (length >= folder.size()) {
    folder.resize(length);
    length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  }
  folder.resize(length);
  return folder;
}

bool IsDriveLetter(wchar_t c) {
  return std::iswalpha(c) != 0 && c < 128;
}

// The host path ("/" or "\" separators, relative to the current folder or absolute) as the
// full path the system takes without reading anything into it.
std::wstring SystemPath(const std::string& hostPath) {
  std::wstring path = win32::WideOfUtf8(hostPath);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path;
  const bool unc = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
  if (unc) return Normalized(L"\\\\?\\UNC\\", path.substr(2));
  const bool hasDrive = path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':';
  if (hasDrive && path.size() >= 3 && IsSeparator(path[2])) {
    return Normalized(L"\\\\?\\" + path.substr(0, 2) + L"\\", path.substr(3));
  }
  std::wstring current = CurrentFolderWide();
  if (hasDrive) {
    // "D:name": relative to the current folder of that drive, which only the system knows.
    std::wstring full(MAX_PATH, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full.data(), nullptr);
    full.resize(length < MAX_PATH ? length : 0);
    return full.empty() ? path : SystemPath(win32::Utf8OfWide(full));
  }
  if (!path.empty() && IsSeparator(path[0])) {
    return SystemPath(win32::Utf8OfWide(win32::RootOfFolder(current)) + win32::Utf8OfWide(path));
  }
  return SystemPath(win32::Utf8OfWide(current) + "\\" + win32::Utf8OfWide(path));
}

// A system path back as a host path: "\\?\" taken away, "/" separators.
std::string HostPathOf(std::wstring path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    path = L"\\\\" + path.substr(8);
  } else if (path.rfind(L"\\\\?\\", 0) == 0) {
    path = path.substr(4);
  }
  for (wchar_t& c : path) {
    if (c == L'\\') c = L'/';
  }
  return win32::Utf8OfWide(path);
}

int64_t NanosecondsOf(int64_t hundredsOfNs) {
  return (hundredsOfNs - kEpochIn100Ns) * 100;
}

int64_t NanosecondsOf(const FILETIME& time) {
  return NanosecondsOf(static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                            time.dwLowDateTime));
}

// A handle closed when it goes.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() {
    if (Valid()) CloseHandle(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE Get() const { return handle_; }
  HANDLE Release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

// Opens what a name is, for its attributes only (never refused by another program's sharing):
// the name itself when followLinks is false.
HANDLE OpenForInfo(const std::wstring& path, bool followLinks) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags,
                     nullptr);
}

// A symbolic link or a junction: what the POSIX host calls a link. Other reparse points
// (files kept in the cloud, deduplicated files) are the files they stand for.
bool IsLink(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return false;
  if (!(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  return tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
}

bool Describe(HANDLE handle, EntryInfo& info) {
  BY_HANDLE_FILE_INFORMATION file{};
  if (!GetFileInformationByHandle(handle, &file)) return false;
  const bool folder = (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder) {
    info.kind = EntryKind::kFolder;
  } else if (GetFileType(handle) == FILE_TYPE_DISK) {
    info.kind = EntryKind::kFile;
  } else {
    info.kind = EntryKind::kOther;
    info.other = OtherKind::kDevice;
  }
  info.permissions = (file.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? kReadOnly : kWritable;
  if (folder) info.permissions |= kFolderBits;
  info.owner = 0;
  info.group = 0;
  info.size = (static_cast<uint64_t>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
  info.linkCount = file.nNumberOfLinks;
  info.modifiedNs = NanosecondsOf(file.ftLastWriteTime);
  FILE_BASIC_INFO basic{};
  info.changedNs = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
                       ? NanosecondsOf(basic.ChangeTime.QuadPart)
                       : info.modifiedNs;
  info.device = file.dwVolumeSerialNumber;
  info.inode = (static_cast<uint64_t>(file.nFileIndexHigh) << 32) | file.nFileIndexLow;
  return true;
}

// The name as the folder spells it (the system finds a name in any case).
std::optional<std::wstring> StoredSpelling(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  const HANDLE search =
      FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  const std::size_t cut = path.find_last_of(L'\\');
  return path.substr(0, cut + 1) + found.cFileName;
}

class Win32FileSystem final : public FileSystem {
 public:
  std::optional<std::vector<HostEntry>> ListFolder(const std::string& hostFolder,
                                                   bool includeHidden) override {
    EntryCollector collect;
    if (!ListFolderTo(hostFolder, includeHidden, collect)) return std::nullopt;
    return std::move(collect.entries);
  }

  bool ListFolderTo(const std::string& hostFolder, bool includeHidden, EntrySink& sink) override {
    const std::wstring folder = SystemPath(hostFolder.empty() ? std::string(".") : hostFolder);
    const std::wstring pattern = folder + (folder.back() == L'\\' ? L"*" : L"\\*");
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                         FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
      // A folder with nothing in it at all (a drive's root has no "." either).
      if (GetLastError() == ERROR_FILE_NOT_FOUND && IsFolder(folder)) return true;
      Fail();
      return false;
    }
    do {
      const std::string name = win32::Utf8OfWide(found.cFileName);
      if (name == "." || name == "..") continue;
      if (!includeHidden && name.front() == '.') continue;
      if (!sink.Wants(name)) continue;
      const std::wstring path = folder + L"\\" + found.cFileName;
      if (sink.WantsInfo(name)) {
        sink.TakeWithInfo(name, InfoOf(path).value_or(EntryInfo{}));
      } else {
        sink.Take(name, KindOf(path, found.dwFileAttributes));
      }
    } while (FindNextFileW(search, &found));
    const DWORD ended = GetLastError();
    FindClose(search);
    if (ended != ERROR_NO_MORE_FILES) {
      Fail(FromWin32(ended), ended);
      return false;
    }
    return true;
  }

  std::optional<EntryInfo> Info(const std::string& hostPath) override {
    const std::optional<EntryInfo> info = InfoOf(SystemPath(hostPath));
    if (!info) Fail();
    return info;
  }

  std::optional<std::string> RealPath(const std::string& hostPath) override {
    OwnedHandle target(OpenForInfo(SystemPath(hostPath), true));
    if (!target.Valid()) return Failed<std::string>();
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length =
          GetFinalPathNameByHandleW(target.Get(), path.data(), static_cast<DWORD>(path.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      if (length == 0) return Failed<std::string>();
      if (length < path.size()) {
        path.resize(length);
        return HostPathOf(path);
      }
      path.resize(length);
    }
  }

  int OpenRead(const std::string& hostPath) override {
    // Asked before opening, so that nothing but a file on a disk is ever opened; asked again
    // of the open file, in case the name was swapped in between.
    const std::wstring path = SystemPath(hostPath);
    const std::optional<EntryInfo> info = InfoOf(path);
    if (!info) return Fail();
    if (info->kind != EntryKind::kFile) return Fail(HostError::kNotRegular);
    return RegularOnly(OpenToRead(path));
  }

  int OpenListedFile(const std::string& hostPath) override {
    return RegularOnly(OpenToRead(SystemPath(hostPath)));
  }

  int CreateNew(const std::string& hostPath, uint32_t permissions) override {
    const DWORD attributes = (permissions & 0222) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    // CREATE_NEW fails on any entry of the name, a link (even one that leads nowhere) too.
    const HANDLE handle = CreateFileW(SystemPath(hostPath).c_str(),
                                      GENERIC_WRITE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return Keep(handle);
  }

  int OpenExisting(const std::string& hostPath) override {
    const HANDLE handle = CreateFileW(
        SystemPath(hostPath).c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
        kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    OwnedHandle opened(handle);
    if (!opened.Valid()) return Fail();
    EntryInfo info;
    if (IsLink(opened.Get()) || !Describe(opened.Get(), info) || info.kind != EntryKind::kFile) {
      return Fail(HostError::kNotRegular);
    }
    return Keep(opened.Release());
  }

  std::optional<EntryInfo> HandleInfo(int handle) override {
    EntryInfo info;
    if (!Describe(HandleOf(handle), info)) return Failed<EntryInfo>();
    return info;
  }

  long Read(int handle, void* buffer, std::size_t count) override {
    DWORD got = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (!ReadFile(HandleOf(handle), buffer, asked, &got, nullptr)) {
      Fail();
      return -1;
    }
    return static_cast<long>(got);
  }

  // Writes everything unless the disk refuses; a partial count means it ran out of room.
  long Write(int handle, const void* buffer, std::size_t count) override {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      DWORD put = 0;
      const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
      if (!WriteFile(HandleOf(handle), bytes + done, asked, &put, nullptr) || put == 0) {
        Fail(put == 0 && GetLastError() == ERROR_SUCCESS ? HostError::kNoSpace
                                                         : FromWin32(GetLastError()));
        return done > 0 ? static_cast<long>(done) : -1;
      }
      done += put;
    }
    return static_cast<long>(done);
  }

  bool Truncate(int handle, uint64_t size) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return Done(SetFileInformationByHandle(HandleOf(handle), FileEndOfFileInfo, &end, sizeof end));
  }

  bool SetPermissions(int handle, uint32_t permissions) override {
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(HandleOf(handle), FileBasicInfo, &basic, sizeof basic)) {
      return Done(false);
    }
    DWORD attributes = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);
    if (permissions & 0222) {
      attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    } else {
      attributes |= FILE_ATTRIBUTE_READONLY;
    }
    // Times of 0 are left as they are.
    FILE_BASIC_INFO changed{};
    changed.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    return Done(
        SetFileInformationByHandle(HandleOf(handle), FileBasicInfo, &changed, sizeof changed));
  }

  // A file's owner on Windows is part of its security descriptor, which a replaced file's
  // folder gives the new one; there is no owner number to carry over.
  bool SetOwner(int, uint32_t, uint32_t) override { return true; }

  bool Flush(int handle) override { return Done(FlushFileBuffers(HandleOf(handle))); }

  bool Close(int handle) override {
    const HANDLE closing = HandleOf(handle);
    if (!closing) return Done(FALSE, ERROR_INVALID_HANDLE);
    handles_[static_cast<std::size_t>(handle)] = nullptr;
    return Done(CloseHandle(closing));
  }

  bool Seek(int handle, uint64_t offset) override {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    return Done(SetFilePointerEx(HandleOf(handle), to, nullptr, FILE_BEGIN));
  }

  bool Rename(const std::string& from, const std::string& to) override {
    // The name replaced keeps its spelling, as it does on a file system that tells case apart.
    std::wstring target = SystemPath(to);
    if (const std::optional<std::wstring> stored = StoredSpelling(target)) target = *stored;
    return Done(MoveFileExW(SystemPath(from).c_str(), target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  }

  bool RenameNew(const std::string& from, const std::string& to) override {
    return Done(
        MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_WRITE_THROUGH));
  }

  // A read-only file goes as it does on Linux, where only the folder's permission counts:
  // its attribute is taken away first (and put back when it still cannot go).
  bool Remove(const std::string& hostPath) override {
    const std::wstring path = SystemPath(hostPath);
    if (DeleteFileW(path.c_str())) return true;
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES &&
                          (attributes & FILE_ATTRIBUTE_READONLY) &&
                          !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (error != ERROR_ACCESS_DENIED || !readOnly) return Done(false);
    if (!SetFileAttributesW(path.c_str(),
                            attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) {
      return Done(false);
    }
    if (DeleteFileW(path.c_str())) return true;
    const DWORD stillError = GetLastError();
    SetFileAttributesW(path.c_str(), attributes);
    return Done(false, stillError);
  }

  bool MakeDir(const std::string& hostPath) override {
    return Done(CreateDirectoryW(SystemPath(hostPath).c_str(), nullptr));
  }

  // A rename with MOVEFILE_WRITE_THROUGH returns once the new name is on the disk, and
  // Windows has no flush of a folder's names apart from its files.
  bool SyncFolder(const std::string&) override { return true; }

  // As Windows writes it ("C:\Games\Cars"): it is only ever shown.
  std::string CurrentDir() override { return win32::Utf8OfWide(CurrentFolderWide()); }

  int LockFolder(const std::string& hostFolder) override {
    OwnedHandle folder(OpenForInfo(SystemPath(hostFolder.empty() ? "." : hostFolder), true));
    BY_HANDLE_FILE_INFORMATION identity{};
    if (!folder.Valid() || !GetFileInformationByHandle(folder.Get(), &identity)) return Fail();
    // One name per folder, however it is reached; in the namespace of every session, so that
    // another user's copy of the program sees it too (the session's own when that is refused).
    wchar_t name[96];
    for (const wchar_t* space : {L"Global", L"Local"}) {
      swprintf(name, sizeof name / sizeof name[0], L"%ls\\Wrenchbay garage %08lX %08lX%08lX", space,
               identity.dwVolumeSerialNumber, identity.nFileIndexHigh, identity.nFileIndexLow);
      const HANDLE lock = CreateMutexW(nullptr, FALSE, name);
      if (!lock && GetLastError() == ERROR_ACCESS_DENIED) continue;
      if (!lock) return Fail();
      if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(lock);
        return Fail(HostError::kBusy);
      }
      return Keep(lock);
    }
    return Fail(HostError::kDenied);
  }

  void Unlock(int handle) override { Close(handle); }

  HostError LastError() const override { return lastError_; }

  // The words Linux gives for the errors the program tells apart, so that a message reads the
  // same on both; Windows's own words for any other.
  std::string LastErrorText() const override {
    const std::string usual = HostErrorText(lastError_);
    if (!usual.empty() || lastSystemError_ == ERROR_SUCCESS) return usual;
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, lastSystemError_, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words(text ? text : L"", length);
    if (text) LocalFree(text);
    while (!words.empty() &&
           (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.')) {
      words.pop_back();
    }
    return words.empty() ? "error " + std::to_string(lastSystemError_) : win32::Utf8OfWide(words);
  }

 private:
  int Fail(HostError error, DWORD systemError = ERROR_SUCCESS) {
    lastError_ = error;
    lastSystemError_ = systemError;
    return -1;
  }
  int Fail() {
    const DWORD error = GetLastError();
    return Fail(FromWin32(error), error);
  }
  bool Done(BOOL ok, DWORD error) {
    if (!ok) Fail(FromWin32(error), error);
    return ok != 0;
  }
  bool Done(BOOL ok) { return Done(ok, ok ? ERROR_SUCCESS : GetLastError()); }
  template <typename T>
  std::optional<T> Failed() {
    Fail();
    return std::nullopt;
  }

  // What a name leads to, links followed; a link that leads nowhere is kOther.
  static std::optional<EntryInfo> InfoOf(const std::wstring& path) {
    OwnedHandle own(OpenForInfo(path, false));
    if (!own.Valid()) return std::nullopt;
    EntryInfo info;
    info.isLink = IsLink(own.Get());
    if (!info.isLink) {
      if (!Describe(own.Get(), info)) return std::nullopt;
      return info;
    }
    OwnedHandle target(OpenForInfo(path, true));
    if (target.Valid()) Describe(target.Get(), info);
    return info;
  }

  static EntryKind KindOf(const std::wstring& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      const std::optional<EntryInfo> info = InfoOf(path);
      return info ? info->kind : EntryKind::kOther;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::kFolder : EntryKind::kFile;
  }

  static bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  static HANDLE OpenToRead(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  // The handle when it is an open file on a disk; else closed and -1.
  int RegularOnly(HANDLE handle) {
    OwnedHandle opened(handle);
    if (!opened.Valid()) return Fail();
    EntryInfo info;
    if (!Describe(opened.Get(), info) || info.kind != EntryKind::kFile) {
      return Fail(HostError::kNotRegular);
    }
    return Keep(opened.Release());
  }

  // A small number for a system handle, as the file layer counts them.
  int Keep(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return Fail();
    for (std::size_t i = 0; i < handles_.size(); ++i) {
      if (handles_[i] == nullptr) {
        handles_[i] = handle;
        return static_cast<int>(i);
      }
    }
    handles_.push_back(handle);
    return static_cast<int>(handles_.size() - 1);
  }

  HANDLE HandleOf(int handle) const {
    if (handle < 0 || static_cast<std::size_t>(handle) >= handles_.size()) return nullptr;
    return handles_[static_cast<std::size_t>(handle)];
  }

  HostError lastError_ = HostError::kNone;
  DWORD lastSystemError_ = ERROR_SUCCESS;  // the system's code for lastError_, where it gave one
  std::vector<HANDLE> handles_;            // by the numbers handed out; null where free
};

}  // namespace

int64_t FileSystem::NowNs() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return NanosecondsOf(now);
}

FileSystem& HostFileSystem() {
  static Win32FileSystem host;
  return host;
}

bool HostNamesMayHoldBackslash() {
  return false;
}

std::wstring win32::RootOfFolder(std::wstring_view folder) {
  const bool share = folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1]);
  if (!share) return std::wstring(folder.substr(0, 2));
  // "\\server\share": past the server's name and the share's.
  std::size_t at = 2;
  for (int part = 0; part < 2; ++part) {
    while (at < folder.size() && !IsSeparator(folder[at])) ++at;
    if (part == 0 && at < folder.size()) ++at;
  }
  return std::wstring(folder.substr(0, at));
}

}  // namespace wb
