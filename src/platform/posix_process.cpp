// The process on a POSIX host: arguments and streams are bytes already.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/process.h"
#include "platform/stop_signals.h"

namespace wb {

ProgramArguments::ProgramArguments(int argc, char** argv) : arguments_(argv, argv + argc) {
  for (std::string& argument : arguments_) pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
}

void UseBinaryStandardStreams() {}

std::string ExecutablePath() {
  std::error_code failed;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::string() : executable.string();
}

// Read byte by byte straight from the descriptor, waiting in short steps.
std::string ReadStandardInputLine() {
  constexpr int kWaitStepMs = 100;
  std::string line;
  for (;;) {
    CheckStopSignals(true);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, kWaitStepMs);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    char c = 0;
    const ssize_t got = ready < 0 ? -1 : read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') return line;
    line.push_back(c);
  }
}

}  // namespace wb
