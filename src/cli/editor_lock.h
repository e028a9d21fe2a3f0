// Whether a running editor holds the garage a file is in. The editor keeps an advisory lock on
// the folder it was started in, its cars folder and its spare cars folder while it runs; a
// command that writes a car asks for each folder from the file's own up to the root, so that a
// car in a spare sub-folder counts too, and leaves a file alone that an editor may hold open.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace wb::cli {

class EditorLocks {
 public:
  // The folder a running editor holds that the file lies in or below, if any.
  std::optional<std::string> HeldFolderOf(std::string_view path);

 private:
  bool Held(const std::string& hostFolder);
  std::map<std::string, bool> known_;  // host folders asked already
};

// "CARX.RES: Another copy of the editor is using this garage (it holds /games/cars). Nothing
// was written to it; close that editor, or give --force to write anyway."
std::string EditorHoldsMessage(std::string_view path, std::string_view folder);
// "CARX.RES: written although an editor is using this garage (--force)"
std::string ForcedMessage(std::string_view path);

}  // namespace wb::cli
