#include "support/fault_fs.h"

#include <algorithm>

namespace wb::test {

const char* FsOpName(FsOp op) {
  static constexpr std::array<const char*, kFsOpCount> kNames = {
      "ListFolder", "Exists", "IsFolder", "Size",   "OpenRead", "OpenWrite", "Read",
      "Write",      "Flush",  "Close",    "Rename", "Remove",   "MakeDir"};
  return kNames[static_cast<std::size_t>(op)];
}

namespace {

bool ContainsAny(const std::string& path, const std::vector<std::string>& fragments) {
  for (const std::string& fragment : fragments) {
    if (path.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

FaultFs& FaultFs::FailNth(FsOp op, int n) {
  failNth_[static_cast<std::size_t>(op)] = n;
  return *this;
}

FaultFs& FaultFs::FailStep(int step) {
  failStep_ = step;
  return *this;
}

FaultFs& FaultFs::FailOpenWriteIn(std::string fragment) {
  openWriteFragments_.push_back(std::move(fragment));
  return *this;
}

FaultFs& FaultFs::FailRemoveOf(std::string fragment) {
  removeFragments_.push_back(std::move(fragment));
  return *this;
}

FaultFs& FaultFs::FailRenameTo(std::string fragment) {
  renameFragments_.push_back(std::move(fragment));
  return *this;
}

FaultFs& FaultFs::DiskFullAfter(uint64_t bytes) {
  diskRoom_ = bytes;
  return *this;
}

FaultFs& FaultFs::DropHalfOfWrite(int n) {
  dropHalfOfWrite_ = n;
  return *this;
}

bool FaultFs::Fails(FsOp op, const std::string& detail, bool isStep) {
  const auto index = static_cast<std::size_t>(op);
  const int call = ++calls_[index];
  bool fail = failNth_[index] == call;
  if (isStep && ++steps_ == failStep_) fail = true;
  log_.push_back(std::string(FsOpName(op)) + " " + detail + (fail ? "  <- fails" : ""));
  fired_ = fired_ || fail;
  return fail;
}

std::optional<std::vector<HostEntry>> FaultFs::ListFolder(const std::string& hostFolder,
                                                          bool includeHidden) {
  if (Fails(FsOp::kListFolder, hostFolder, false)) return std::nullopt;
  return inner_.ListFolder(hostFolder, includeHidden);
}

bool FaultFs::Exists(const std::string& hostPath) {
  if (Fails(FsOp::kExists, hostPath, false)) return false;
  return inner_.Exists(hostPath);
}

bool FaultFs::IsFolder(const std::string& hostPath) {
  if (Fails(FsOp::kIsFolder, hostPath, false)) return false;
  return inner_.IsFolder(hostPath);
}

std::optional<uint64_t> FaultFs::Size(const std::string& hostPath) {
  if (Fails(FsOp::kSize, hostPath, true)) return std::nullopt;
  return inner_.Size(hostPath);
}

int FaultFs::OpenRead(const std::string& hostPath) {
  if (Fails(FsOp::kOpenRead, hostPath, true)) return -1;
  return inner_.OpenRead(hostPath);
}

int FaultFs::OpenWrite(const std::string& hostPath) {
  const bool fails = Fails(FsOp::kOpenWrite, hostPath, true);
  if (fails || ContainsAny(hostPath, openWriteFragments_)) {
    fired_ = true;
    return -1;
  }
  return inner_.OpenWrite(hostPath);
}

long FaultFs::Read(int handle, void* buffer, std::size_t count) {
  if (Fails(FsOp::kRead, std::to_string(handle), true)) return -1;
  return inner_.Read(handle, buffer, count);
}

long FaultFs::Write(int handle, const void* buffer, std::size_t count) {
  if (Fails(FsOp::kWrite, std::to_string(handle), true)) return -1;
  std::size_t stored = count;
  if (diskRoom_) {
    stored = static_cast<std::size_t>(std::min<uint64_t>(count, *diskRoom_));
    *diskRoom_ -= stored;
  }
  if (stored < count) {
    fired_ = true;
    if (stored == 0) return 0;
    return inner_.Write(handle, buffer, stored);
  }
  if (calls_[static_cast<std::size_t>(FsOp::kWrite)] == dropHalfOfWrite_) {
    fired_ = true;
    inner_.Write(handle, buffer, count / 2);
    return static_cast<long>(count);
  }
  return inner_.Write(handle, buffer, count);
}

bool FaultFs::Flush(int handle) {
  if (Fails(FsOp::kFlush, std::to_string(handle), true)) return false;
  return inner_.Flush(handle);
}

bool FaultFs::Close(int handle) {
  const bool fails = Fails(FsOp::kClose, std::to_string(handle), true);
  const bool closed = inner_.Close(handle);  // the handle goes either way
  return closed && !fails;
}

bool FaultFs::Rename(const std::string& from, const std::string& to) {
  const bool fails = Fails(FsOp::kRename, from + " -> " + to, true);
  if (fails || ContainsAny(to, renameFragments_)) {
    fired_ = true;
    return false;
  }
  return inner_.Rename(from, to);
}

bool FaultFs::Remove(const std::string& hostPath) {
  const bool fails = Fails(FsOp::kRemove, hostPath, true);
  if (fails || ContainsAny(hostPath, removeFragments_)) {
    fired_ = true;
    return false;
  }
  return inner_.Remove(hostPath);
}

bool FaultFs::MakeDir(const std::string& hostPath) {
  if (Fails(FsOp::kMakeDir, hostPath, true)) return false;
  return inner_.MakeDir(hostPath);
}

}  // namespace wb::test
