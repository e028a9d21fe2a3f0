// Inside the file layer: program paths split and turned into host paths, names found
// regardless of case. Shared by the reading and the writing half of the layer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/files.h"

namespace wb::host_paths {

// A program path split at its last separator: the folder prefix (separator kept) and the
// last component.
struct SplitPath {
  std::string_view folder;
  std::string_view name;
};
SplitPath Split(std::string_view programPath);

// A host folder and a name joined ("" is the current folder).
std::string Join(const std::string& hostFolder, std::string_view name);
// A host path split at its last "/": the folder ("" for the current one) and the name.
struct HostParts {
  std::string folder;
  std::string name;
};
HostParts SplitHost(const std::string& hostPath);

// The host folder of a program folder prefix, resolved regardless of case when it exists.
std::string ResolveFolder(std::string_view folderPrefix);
// The host path of a program path: its folder resolved so, its name exactly as given.
std::string ExactHostPath(std::string_view programPath);

// The entry of a folder whose name matches regardless of case (the first in listing order).
std::optional<std::string> FindSpelling(FileSystem& fs, const std::string& hostFolder,
                                        std::string_view name);

// Lists a host folder for the file layer: also answers, from the same listing, the folders
// that ExpectFolder announced in it.
bool ListHostFolder(FileSystem& fs, const std::string& hostFolder, bool includeHidden,
                    EntrySink& sink);

// Where a file that is about to be written goes: the existing entry of that name in any
// spelling, otherwise the name in capitals (or as given) inside the (resolved) folder.
std::string ResolveForWrite(std::string_view programPath,
                            NewFileName naming = NewFileName::kCapitals);

// The name in capitals (ASCII letters only).
std::string UpperAscii(std::string_view text);

}  // namespace wb::host_paths
