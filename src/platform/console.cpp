/*
 * Writes lines to standard output and error, flushing each, and reads standard input by line or
 * whole up to a limit. CurrentConsole gives the installed console, or the process's own while none
 * is installed. ReadLine bypasses stdio's buffer, so it misses bytes ReadStandardInput has already
 * buffered.
 */
#include "platform/console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/stop_signals.h"

namespace wb {
namespace {

class ProcessConsole final : public Console {
 public:
  void WriteLine(std::string_view line) override {
    std::cout << line << '\n';
    std::cout.flush();
  }
  // Read byte by byte straight from the descriptor, waiting in short steps, so that a
  // signal ending the program is seen while the user is asked to press Enter.
  std::string ReadLine() override {
    std::string line;
    for (;;) {
      CheckStopSignals(true);
      pollfd input{STDIN_FILENO, POLLIN, 0};
      const int ready = poll(&input, 1, kWaitStepMs);
      if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
      char c = 0;
      const ssize_t got = ready < 0 ? -1 : read(STDIN_FILENO, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      // End of input and a failed poll or read also end the line, returning what was gathered so
      // far.
      if (got <= 0 || c == '\n') return line;
      line.push_back(c);
    }
  }

 private:
  static constexpr int kWaitStepMs = 100;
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
