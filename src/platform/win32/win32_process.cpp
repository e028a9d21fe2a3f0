// The process on Windows: the arguments come from the wide command line (argv holds them in
// the ANSI code page, which cannot spell every name), and the standard streams are switched
// from text mode to bytes, so that the program prints exactly what it prints on Linux.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// Builds on windows.h.
#include <shellapi.h>

#include <cstdio>

#include "platform/process.h"
#include "platform/stop_signals.h"
#include "platform/win32/wide_text.h"

namespace wb {

ProgramArguments::ProgramArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide && count == argc) {
    for (int i = 0; i < count; ++i) arguments_.push_back(win32::Utf8OfWide(wide[i]));
  } else {
    arguments_.assign(argv, argv + argc);  // the runtime's own split, if the two disagree
  }
  if (wide) LocalFree(wide);
  for (std::string& argument : arguments_) pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // A console shows the UTF-8 the program writes as such (a file or pipe takes the bytes).
  SetConsoleOutputCP(CP_UTF8);
}

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return win32::Utf8OfWide(path);
    }
    path.resize(path.size() * 2);
  }
}

// A read of the console ends when the user presses Enter or Ctrl+C (which cuts the read
// short); the signals are looked at before every byte.
std::string ReadStandardInputLine() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  std::string line;
  for (;;) {
    CheckStopSignals(true);
    char c = 0;
    DWORD got = 0;
    if (!ReadFile(input, &c, 1, &got, nullptr)) {
      if (GetLastError() == ERROR_OPERATION_ABORTED) continue;
      return line;
    }
    if (got == 0 || c == '\n') return line;
    if (c != '\r') line.push_back(c);
  }
}

}  // namespace wb
