// Where the Garage's folders may lead. A spare location is the spare cars folder followed by
// folder names, each closed by "\": a name that holds "\" or "/" (a legal name on some file
// systems) would be taken apart into other folders once it stands in a path, so that
// "x\..\..\outside" names a folder outside the garage; and a folder that is a symbolic link
// may lead anywhere. The Garage enters only folders of plain names that, every link
// resolved, lie inside the spare cars folder, and looks again where a location leads before
// a car set is copied or moved there or from there.
#pragma once

#include <optional>
#include <string_view>

namespace wb {

// A name that stands for one folder when it is put in a path: it holds no separator.
bool IsPlainFolderName(std::string_view name);

// Whether the folder named by a program prefix is the folder top, or lies inside it, with
// every link of both resolved; nothing when either cannot be resolved (it is not there).
std::optional<bool> FolderLiesWithin(std::string_view folder, std::string_view top);

}  // namespace wb
