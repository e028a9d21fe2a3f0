// What every host's file system shares: the listing through a sink for hosts without one of
// their own, and the file system the program uses (the host's, or a test's).
#include "platform/file_system.h"

#include <string>

namespace wb {
namespace {

FileSystem* installed = nullptr;
uint64_t smallestWatchedFolder = 64 * 1024;

}  // namespace

bool FileSystem::ListFolderTo(const std::string& hostFolder, bool includeHidden, EntrySink& sink) {
  const std::optional<std::vector<HostEntry>> entries = ListFolder(hostFolder, includeHidden);
  if (!entries) return false;
  for (const HostEntry& entry : *entries) {
    if (!sink.Wants(entry.name)) continue;
    if (sink.WantsInfo(entry.name)) {
      const std::string path =
          (hostFolder.empty() ? std::string(".") : hostFolder) + "/" + entry.name;
      sink.TakeWithInfo(entry.name, Info(path).value_or(EntryInfo{}));
    } else {
      sink.Take(entry.name, entry.kind);
    }
  }
  return true;
}

std::string FileSystem::LastErrorText() const {
  return HostErrorText(LastError());
}

std::string HostErrorText(HostError error) {
  switch (error) {
    case HostError::kNotFound:
      return "No such file or directory";
    case HostError::kExists:
      return "File exists";
    case HostError::kDenied:
      return "Permission denied";
    case HostError::kNoSpace:
      return "No space left on device";
    case HostError::kNotRegular:
      return "Not a regular file";
    case HostError::kBusy:
      return "Resource temporarily unavailable";
    case HostError::kUnsupported:
      return "Operation not supported";
    case HostError::kOtherDevice:
      return "Invalid cross-device link";
    case HostError::kNone:
    case HostError::kOther:
      break;
  }
  return "";
}

std::optional<DataStretch> FileSystem::NextData(int handle, uint64_t from) {
  const std::optional<EntryInfo> info = HandleInfo(handle);
  if (!info || !Seek(handle, from)) return std::nullopt;
  if (from >= info->size) return DataStretch{from, from};
  return DataStretch{from, info->size};
}

void InstallFileSystem(FileSystem* fs) {
  installed = fs;
}

FileSystem& CurrentFileSystem() {
  return installed ? *installed : HostFileSystem();
}

uint64_t SmallestWatchedFolder() {
  return smallestWatchedFolder;
}

void SetSmallestWatchedFolder(uint64_t bytes) {
  smallestWatchedFolder = bytes;
}

}  // namespace wb
