#include "platform/console.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

namespace wb {
namespace {

class ProcessConsole final : public Console {
 public:
  void WriteLine(std::string_view line) override {
    std::cout << line << '\n';
    std::cout.flush();
  }
  std::string ReadLine() override {
    std::string line;
    if (!std::getline(std::cin, line)) return {};
    return line;
  }
};

Console* installed = nullptr;

}  // namespace

Console& StandardConsole() {
  static ProcessConsole console;
  return console;
}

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
    const std::size_t room = maxBytes - input.bytes.size();
    input.bytes.append(buffer, std::min(got, room));
    input.truncated = got > room;
    if (got < sizeof buffer) break;
  }
  if (std::ferror(stdin)) return std::nullopt;
  return input;
}

}  // namespace wb
