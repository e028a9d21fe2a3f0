// A file system for tests that passes every operation to the host's and fails the ones a
// test picks: the nth call of an operation, the nth step of any kind, opening for writing
// in a folder (a read-only destination), a disk that fills up, a write that claims more
// than it stored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace wb::test {

enum class FsOp {
  kListFolder,
  kExists,
  kIsFolder,
  kSize,
  kOpenRead,
  kOpenWrite,
  kRead,
  kWrite,
  kFlush,
  kClose,
  kRename,
  kRemove,
  kMakeDir,
};
inline constexpr std::size_t kFsOpCount = 13;
const char* FsOpName(FsOp op);

class FaultFs final : public FileSystem {
 public:
  explicit FaultFs(FileSystem& inner = HostFileSystem()) : inner_(inner) {}

  // The nth call (from 1) of op fails.
  FaultFs& FailNth(FsOp op, int n);
  // The nth step fails, counting every call that reads, writes, finishes, renames, removes,
  // makes a folder or asks a file's size (not listings or existence tests).
  FaultFs& FailStep(int step);
  // Opening for writing fails for host paths containing fragment.
  FaultFs& FailOpenWriteIn(std::string fragment);
  // Removing fails for host paths containing fragment.
  FaultFs& FailRemoveOf(std::string fragment);
  // Renaming fails when the target contains fragment.
  FaultFs& FailRenameTo(std::string fragment);
  // Only this many bytes fit in all: a write beyond them is cut short (0 bytes once full).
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

  std::optional<std::vector<HostEntry>> ListFolder(const std::string& hostFolder,
                                                   bool includeHidden) override;
  bool Exists(const std::string& hostPath) override;
  bool IsFolder(const std::string& hostPath) override;
  std::optional<uint64_t> Size(const std::string& hostPath) override;
  bool IsReadOnly(const std::string& hostPath) override { return inner_.IsReadOnly(hostPath); }
  int OpenRead(const std::string& hostPath) override;
  int OpenWrite(const std::string& hostPath) override;
  long Read(int handle, void* buffer, std::size_t count) override;
  long Write(int handle, const void* buffer, std::size_t count) override;
  bool Flush(int handle) override;
  bool Close(int handle) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& hostPath) override;
  bool MakeDir(const std::string& hostPath) override;
  std::string CurrentDir() override { return inner_.CurrentDir(); }

 private:
  // Counts the call and tells whether it must fail.
  bool Fails(FsOp op, const std::string& detail, bool isStep);

  FileSystem& inner_;
  std::array<int, kFsOpCount> calls_{};
  std::array<int, kFsOpCount> failNth_{};
  int steps_ = 0;
  int failStep_ = 0;
  std::vector<std::string> openWriteFragments_;
  std::vector<std::string> removeFragments_;
  std::vector<std::string> renameFragments_;
  std::optional<uint64_t> diskRoom_;
  int dropHalfOfWrite_ = 0;
  bool fired_ = false;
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

}  // namespace wb::test
