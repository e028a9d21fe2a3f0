// The executable: the interactive editor in a window, a headless run driven by a key script,
// or one of the commands.
#include <iostream>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/display_sdl.h"
#include "platform/keyboard.h"

namespace {

// sysexits' EX_UNAVAILABLE: the window cannot open here.
constexpr int kNoDisplayExitCode = 69;

int RunInWindow() {
  wb::SdlDisplay display(std::string(wb::kProgramTitle));
  std::string error;
  // Without a window nobody could answer the program, so it ends before touching any file.
  if (!display.Start(&error)) {
    std::cerr << "wrenchbay: no display available; use --headless for scripted runs (" << error
              << ")\n";
    return kNoDisplayExitCode;
  }
  wb::InstallDisplay(&display);
  const int code = wb::RunProgram();
  wb::InstallDisplay(nullptr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  return wb::RunCommandLine(argc, argv, RunInWindow);
}
