#include "platform/console.h"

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

void Console::WriteErrorLine(std::string_view line) {
  std::cerr << line << '\n';
  std::cerr.flush();
}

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

}  // namespace wb
