// Input a user names on the command line (a key script, a car's JSON): a regular file of at
// most a given size, or standard input when the name is "-".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wb::cli {

inline constexpr std::size_t kMebibyte = std::size_t{1} << 20;

struct InputFile {
  std::optional<std::string> bytes;
  std::string error;  // why it was refused: "session.keys is not a regular file", ...
};
InputFile ReadInputFile(std::string_view path, std::size_t maxBytes);

}  // namespace wb::cli
