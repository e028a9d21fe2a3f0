#include "platform/console.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/process.h"

namespace wb {
namespace {

class ProcessConsole final : public Console {
 public:
  void WriteLine(std::string_view line) override {
    std::cout << line << '\n';
    std::cout.flush();
  }
  // A signal ending the program is seen while the user is asked to press Enter.
  std::string ReadLine() override { return ReadStandardInputLine(); }
};

Console* installed = nullptr;

}  // namespace

void Console::WriteErrorLine(std::string_view line) {
  std::cerr << line << '\n';
  std::cerr.flush();
}

Console& StandardConsole() {
  static ProcessConsole console;
  return console;
}

// The pointer is kept, not owned, so the console must outlive its use; null restores the standard
// one.
void InstallConsole(Console* console) {
  installed = console;
}

Console& CurrentConsole() {
  return installed ? *installed : StandardConsole();
}

std::optional<StandardInput> ReadStandardInput(std::size_t maxBytes) {
  StandardInput input;
  char buffer[4096];
  while (!input.truncated) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
    // With maxBytes 5000 and 6000 bytes of input, the second read gets 1904 with room for 904, so
    // truncated is set; exactly 5000 leaves it false.
    const std::size_t room = maxBytes - input.bytes.size();
    input.bytes.append(buffer, std::min(got, room));
    input.truncated = got > room;
    if (got < sizeof buffer) break;
  }
  if (std::ferror(stdin)) return std::nullopt;
  return input;
}

}  // namespace wb
