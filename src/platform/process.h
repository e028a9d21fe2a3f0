// What the program asks of the process it runs in: its arguments as UTF-8, its standard
// streams as plain bytes, where its executable lies, and one line typed on standard input.
// Each host has its own implementation (posix_process.cpp, win32/win32_process.cpp).
#pragma once

#include <string>
#include <vector>

namespace wb {

// The process's arguments (the program's name first) in UTF-8, whatever the host's own
// encoding of them; kept for the life of the process, so that argv() can be handed on.
class ProgramArguments {
 public:
  ProgramArguments(int argc, char** argv);
  int argc() const { return static_cast<int>(pointers_.size()) - 1; }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> pointers_;  // into arguments_, ended by a null pointer
};

// Makes standard input, output and error carry bytes as they are: what the program prints
// (and reads) is then the same on every host, with no line ends rewritten.
void UseBinaryStandardStreams();

// The full path of the running executable, or empty when the host does not tell.
std::string ExecutablePath();

// One line from standard input, without its line end (empty at the end of input). Waits in
// short steps, so that a signal ending the program is seen while the user is asked for it.
std::string ReadStandardInputLine();

}  // namespace wb
