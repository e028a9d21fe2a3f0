// The file layer: paths from the settings ("\" separators, used as plain prefixes) mapped
// to the host, case-insensitive wildcard search, whole-file reads, atomic writes, copies,
// deletes and folders. Every operation goes through the installed FileSystem so that tests
// can inject faults.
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

enum class Selection { kFiles, kFilesAndFolders };

struct FoundEntry {
  std::string name;  // as stored on disk
  bool isFolder = false;
  uint64_t size = 0;
};

// Entries of the folder named by the pattern's prefix whose names match the pattern's last
// component ("CARS\CAR*.RES"), sorted case-insensitively. Names starting with "." are left
// out unless includeHidden.
std::vector<FoundEntry> FindFiles(std::string_view pattern, Selection selection,
                                  bool includeHidden = false);

// Failures a file operation reports; the text is fit for a message box.
struct FileStatus {
  bool ok = true;
  std::string message;
  explicit operator bool() const { return ok; }
  static FileStatus Ok() { return {}; }
  static FileStatus Failed(std::string text) { return {false, std::move(text)}; }
};

// The whole file, or nothing when it cannot be opened or read. At most maxBytes are read;
// `truncated` tells whether more followed.
struct FileBytes {
  std::vector<uint8_t> bytes;
  bool truncated = false;
};
std::optional<FileBytes> ReadWholeFile(std::string_view path, std::size_t maxBytes);

// Writes a temporary file in the same folder, flushes it and renames it over path.
FileStatus WriteFileAtomic(std::string_view path, const std::vector<uint8_t>& bytes);
// Copies source to destination; a copy that cannot finish removes its partial destination.
FileStatus CopyFileContents(std::string_view source, std::string_view destination);
FileStatus RemoveFile(std::string_view path);
FileStatus MakeFolder(std::string_view path);
bool PathExists(std::string_view path);
std::optional<uint64_t> FileSize(std::string_view path);
std::string CurrentDirectory();

// The host operations beneath the layer; tests install a wrapper that fails on demand.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual std::optional<std::vector<std::string>> ListFolder(const std::string& hostFolder,
                                                             bool includeHidden) = 0;
  virtual bool IsFolder(const std::string& hostPath) = 0;
  virtual std::optional<uint64_t> Size(const std::string& hostPath) = 0;
  virtual int OpenRead(const std::string& hostPath) = 0;   // -1 on failure
  virtual int OpenWrite(const std::string& hostPath) = 0;  // creates or truncates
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
