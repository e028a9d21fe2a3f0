// Standard output lines, standard error lines and one line from standard input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wb {

class Console {
 public:
  virtual ~Console() = default;
  virtual void WriteLine(std::string_view line) = 0;
  // One line on standard error (where a text too long for its box is given whole).
  virtual void WriteErrorLine(std::string_view line);
  // One line from standard input (empty at end of input).
  virtual std::string ReadLine() = 0;
};

// The process's standard output and input.
Console& StandardConsole();

void InstallConsole(Console* console);
Console& CurrentConsole();

// The whole of the process's standard input as it comes, for input given as "-": at most
// maxBytes, with `truncated` telling whether more followed. Nothing when reading failed.
struct StandardInput {
  std::string bytes;
  bool truncated = false;
};
std::optional<StandardInput> ReadStandardInput(std::size_t maxBytes);

}  // namespace wb
