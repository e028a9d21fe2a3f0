#include "cli/editor_lock.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "garage/garage_claim.h"
#include "platform/files.h"

namespace wb::cli {
namespace {

// A lock is asked for and given back at once, so that two commands asking at the same moment
// each find it free on a second try; an editor holds it for as long as it runs.
constexpr int kTries = 5;
constexpr std::chrono::milliseconds kBetweenTries{10};

std::string FolderOf(std::string_view path) {
  const std::string_view folder = FolderPrefixOf(path);
  return folder.empty() ? std::string("./") : std::string(folder);
}

std::string Parent(const std::string& hostFolder) {
  const std::size_t slash = hostFolder.find_last_of('/');
  if (slash == std::string::npos || hostFolder == "/") return "";
  return slash == 0 ? "/" : hostFolder.substr(0, slash);
}

}  // namespace

bool EditorLocks::Held(const std::string& hostFolder) {
  if (const auto known = known_.find(hostFolder); known != known_.end()) return known->second;
  bool held = false;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    FolderLock probe;
    const FileStatus status = probe.Acquire(hostFolder + (hostFolder == "/" ? "" : "/"));
    held = !status && status.error == FileError::kBusy;
    if (!held) break;
    probe.Release();
    std::this_thread::sleep_for(kBetweenTries);
  }
  known_[hostFolder] = held;
  return held;
}

std::optional<std::string> EditorLocks::HeldFolderOf(std::string_view path) {
  // The folder the path names the file in, and where it leads when it is a link.
  std::vector<std::string> starts;
  if (const std::optional<std::string> folder = ResolveExisting(FolderOf(path))) {
    if (auto real = CurrentFileSystem().RealPath(*folder)) starts.push_back(std::move(*real));
  }
  if (const std::optional<std::string> file = ResolveExisting(path)) {
    if (auto real = CurrentFileSystem().RealPath(*file)) starts.push_back(Parent(*real));
  }
  for (const std::string& start : starts) {
    for (std::string folder = start; !folder.empty(); folder = Parent(folder)) {
      if (Held(folder)) return folder;
    }
  }
  return std::nullopt;
}

// The folder as the host writes it ("C:\Games\CARS" on Windows).
std::string EditorHoldsMessage(std::string_view path, std::string_view folder) {
  return std::string(path) + ": " + std::string(kGarageInUseMessage) + " (it holds " +
         std::filesystem::path(folder).make_preferred().string() +
         "). Nothing was written to it; close that editor, or give --force to write anyway.";
}

std::string ForcedMessage(std::string_view path) {
  return std::string(path) + ": written although an editor is using this garage (--force)";
}

}  // namespace wb::cli
