// Where a path that starts with a separator ("\CARS\") begins on Windows: at the root of the
// current folder's drive ("C:") or of its network share ("\\server\share").
#pragma once

#include <string>
#include <string_view>

namespace wb::win32 {

std::wstring RootOfFolder(std::wstring_view folder);

}  // namespace wb::win32
