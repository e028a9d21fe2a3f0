/*
 * Tells whether one folder lies inside another by comparing their host paths as text once links
 * are resolved, so a link cannot pass for the place it stands in.
 */
#include "garage/folder_bounds.h"

#include <string>

#include "platform/file_system.h"
#include "platform/files.h"

namespace wb {
namespace {

// The host path of the folder with every link resolved ("" is the current folder).
std::optional<std::string> RealFolder(std::string_view folder) {
  const std::optional<std::string> host = ResolveExisting(folder.empty() ? "." : folder);
  if (!host) return std::nullopt;
  return CurrentFileSystem().RealPath(*host);
}

}  // namespace

bool IsPlainFolderName(std::string_view name) {
  return name.find_first_of("\\/") == std::string_view::npos;
}

std::optional<bool> FolderLiesWithin(std::string_view folder, std::string_view top) {
  const std::optional<std::string> real = RealFolder(folder);
  std::optional<std::string> realTop = RealFolder(top);
  if (!real || !realTop) return std::nullopt;
  if (*real == *realTop) return true;
  // Without the closing slash, /cars/spares2 would count as inside /cars/spares; a top of "/"
  // already has it.
  if (realTop->empty() || realTop->back() != '/') *realTop += '/';
  return real->starts_with(*realTop);
}

}  // namespace wb
