// The file layer: paths from the settings ("\" separators, used as plain prefixes) mapped
// to the host, case-insensitive wildcard search, whole-file reads, atomic writes, copies,
// deletes and folders. Every operation goes through the installed FileSystem so that tests
// can inject faults.
//
// Names are matched regardless of case, as on the file systems the car files come from: an
// existing file is found under any spelling of its name, a file that is written replaces the
// existing file of that name whatever its spelling, and a new file gets its name in capitals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

// "\" (and "/") to the host separator.
std::string HostPath(std::string_view programPath);

// "?" matches one character, "*" any run; letters match regardless of case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Orders names as every listing does: case-insensitively, ties broken by the exact bytes.
bool NameLess(std::string_view a, std::string_view b);

enum class Selection { kFiles, kFilesAndFolders };

struct FoundEntry {
  std::string name;  // as stored on disk
  bool isFolder = false;
};

// The result codes a directory search ends with.
inline constexpr int kSearchFound = 0;
inline constexpr int kSearchFileNotFound = 2;  // the folder exists, nothing matched
inline constexpr int kSearchPathNotFound = 3;  // the folder does not exist
inline constexpr int kSearchNoMoreFiles = 18;  // every match has been taken

struct FileSearch {
  std::vector<FoundEntry> entries;
  bool folderFound = true;
  // The code after the last entry was taken: 18 after matches, 2 when nothing matched,
  // 3 when the folder does not exist.
  int FinalCode() const;
};

// Entries of the folder named by the pattern's prefix whose names match the pattern's last
// component ("CARS\CAR*.RES"), sorted by NameLess. The folder is listed once. Names starting
// with "." are left out unless includeHidden.
FileSearch SearchFiles(std::string_view pattern, Selection selection, bool includeHidden = false);
std::vector<FoundEntry> FindFiles(std::string_view pattern, Selection selection,
                                  bool includeHidden = false);

// What went wrong in a file operation, for callers that word their own message.
enum class FileError {
  kNone,
  kOpenRead,
  kOpenWrite,
  kRead,
  kWrite,
  kShortWrite,  // fewer bytes written than given: usually a full disk
  kFinish,      // flush or close of a written file failed
  kReplace,     // the finished temporary file could not be renamed into place
  kSizeMismatch,
  kNotFound,
  kRemove,
  kMakeFolder,
  kOther,
};

// Failures a file operation reports; the text is fit for a message box.
struct FileStatus {
  bool ok = true;
  std::string message;
  FileError error = FileError::kNone;
  explicit operator bool() const { return ok; }
  static FileStatus Ok() { return {}; }
  static FileStatus Failed(std::string text) { return {false, std::move(text), FileError::kOther}; }
  static FileStatus Failed(FileError error, std::string text) {
    return {false, std::move(text), error};
  }
};

// The whole file, or nothing when it cannot be opened or read. At most maxBytes are read;
// `truncated` tells whether more followed.
struct FileBytes {
  std::vector<uint8_t> bytes;
  bool truncated = false;
};
std::optional<FileBytes> ReadWholeFile(std::string_view path, std::size_t maxBytes);

// Writes a temporary file in the same folder, flushes it and renames it over path. On any
// failure the temporary file is removed and the old file is left as it was. A read-only
// file is not replaced (the failure is kOpenWrite, as opening it for writing would be).
// A file that does not exist yet gets its name in capitals, as the program names car files,
// unless it is to be named exactly as given (a file the user named on the command line).
enum class NewFileName { kCapitals, kAsGiven };
FileStatus WriteFileAtomic(std::string_view path, const std::vector<uint8_t>& bytes,
                           NewFileName naming = NewFileName::kCapitals);
// Copies source to destination the same way: the copy is made in a temporary file, checked
// to hold every byte read, and only then renamed over the destination. A copy that cannot
// finish leaves no partial file and an existing destination as it was.
FileStatus CopyFileContents(std::string_view source, std::string_view destination);
FileStatus RemoveFile(std::string_view path);
// Makes one folder (a trailing separator is allowed). Fails when the name is empty or an
// entry of that name exists in any spelling.
FileStatus MakeFolder(std::string_view path);
bool PathExists(std::string_view path);
bool FolderExists(std::string_view path);
std::optional<uint64_t> FileSize(std::string_view path);
std::string CurrentDirectory();

// The host path of an existing entry: the exact spelling when it exists, otherwise each
// component matched regardless of case. Nothing when there is no such entry.
std::optional<std::string> ResolveExisting(std::string_view programPath);

// The last component of a program path ("CARS\CAR1234.RES" gives "CAR1234.RES").
std::string_view LastComponent(std::string_view programPath);

// The host operations beneath the layer; tests install a wrapper that fails on demand.
enum class EntryKind { kFile, kFolder, kOther };
struct HostEntry {
  std::string name;
  EntryKind kind = EntryKind::kFile;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The entries of a folder ("" is the current one) without "." and "..".
  virtual std::optional<std::vector<HostEntry>> ListFolder(const std::string& hostFolder,
                                                           bool includeHidden) = 0;
  virtual bool Exists(const std::string& hostPath) = 0;
  virtual bool IsFolder(const std::string& hostPath) = 0;
  virtual std::optional<uint64_t> Size(const std::string& hostPath) = 0;
  // True when the file carries no write permission at all: the user protected it, and a
  // write must not get round that by renaming a new file over it.
  virtual bool IsReadOnly(const std::string& /*hostPath*/) { return false; }
  virtual int OpenRead(const std::string& hostPath) = 0;   // -1 on failure
  virtual int OpenWrite(const std::string& hostPath) = 0;  // creates or truncates
  // Bytes moved, 0 at the end of the file, -1 on failure.
  virtual long Read(int handle, void* buffer, std::size_t count) = 0;
  virtual long Write(int handle, const void* buffer, std::size_t count) = 0;
  virtual bool Flush(int handle) = 0;
  virtual bool Close(int handle) = 0;
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool Remove(const std::string& hostPath) = 0;
  virtual bool MakeDir(const std::string& hostPath) = 0;
  virtual std::string CurrentDir() = 0;
};

FileSystem& HostFileSystem();
// Installs fs for all file operations (nullptr restores the host's).
void InstallFileSystem(FileSystem* fs);
FileSystem& CurrentFileSystem();

}  // namespace wb
