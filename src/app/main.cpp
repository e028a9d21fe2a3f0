// The executable: the interactive editor in a window, a headless run driven by a key script,
// or one of the commands.
#include <iostream>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/window_module.h"

namespace {

// sysexits' EX_UNAVAILABLE: the window cannot open here.
constexpr int kNoDisplayExitCode = 69;

// The window module (and with it SDL) is loaded only here: headless runs and the commands
// never get this far. A module or an SDL library that cannot be loaded counts as no display.
int RunInWindow(const wb::RunOptions& options) {
  wb::WindowRequest request;
  request.title = wb::kProgramTitle;
  std::string error;
  const std::unique_ptr<wb::WindowDisplay> display = wb::OpenWindow(request, &error);
  // Without a window nobody could answer the program, so it ends before touching any file.
  if (!display) {
    std::cerr << "wrenchbay: no display available; use --headless for scripted runs (" << error
              << ")\n";
    return kNoDisplayExitCode;
  }
  wb::InstallDisplay(display.get());
  const int code = wb::RunProgram(options);
  wb::InstallDisplay(nullptr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  wb::UseBinaryStandardStreams();
  wb::ProgramArguments arguments(argc, argv);
  return wb::RunCommandLine(arguments.argc(), arguments.argv(), RunInWindow);
}
