// The executable: the interactive editor in a window, or a headless run driven by a key script.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_run.h"
#include "app/program.h"
#include "platform/display_sdl.h"
#include "platform/keyboard.h"

namespace {

constexpr const char* kUsage =
    "Usage: wrenchbay [options]\n"
    "A full-screen, keyboard-driven editor for the game's car files. Run it in the folder\n"
    "that holds PITCREW3.CFG (it is created there on the first start).\n"
    "\n"
    "With no options the editor opens in a window.\n"
    "\n"
    "Options:\n"
    "  --headless           run without a window; keys come from a script\n"
    "  --keys 'SCRIPT'      the key script: key names (Enter Esc Tab Backspace Up Down Left\n"
    "                       Right Home End PgUp PgDn Ins Del F1..F10 Space Quote),\n"
    "                       \"quoted text\" typed character by character, single\n"
    "                       characters; { ... } types a group of keys ahead as one batch\n"
    "  --keys-file FILE     read the key script from FILE\n"
    "  --screenshot FILE    write the frame shown when the script ran out as a PNG\n"
    "  --frames DIR         write every frame shown while waiting for a key (DIR/0001.png ...)\n"
    "  --refuse-svga        the 256-colour driver cannot be opened\n"
    "  --help               show this text\n"
    "  --version            show the version\n"
    "\n"
    "Exit codes: 0 after a confirmed quit, 2 after an internal error, 3 when a headless\n"
    "script ran out while the editor still waited for a key, 4 when another copy of the\n"
    "editor is using the garage, 64 for a wrong command line.\n";

int UsageError(const std::string& message) {
  std::cerr << "wrenchbay: " << message << "\nTry 'wrenchbay --help'.\n";
  return 64;
}

int RunInWindow() {
  wb::SdlDisplay display(std::string(wb::kProgramTitle));
  std::string error;
  if (!display.Start(&error)) {
    std::cerr << "wrenchbay: cannot open a window: " << error << '\n';
  }
  wb::InstallDisplay(&display);
  const int code = wb::RunProgram();
  wb::InstallDisplay(nullptr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  wb::HeadlessRequest request;
  bool headless = false;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      std::cout << wb::kProgramTitle << '\n';
      return 0;
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--refuse-svga") {
      request.refuseSvga = true;
    } else if (arg == "--keys") {
      if (!value(request.keys)) return UsageError("--keys needs a script");
    } else if (arg == "--keys-file") {
      std::string file;
      if (!value(file)) return UsageError("--keys-file needs a file");
      std::ifstream in(file);
      if (!in) return UsageError("cannot read the key script file " + file);
      std::ostringstream text;
      text << in.rdbuf();
      request.keys = text.str();
    } else if (arg == "--screenshot") {
      if (!value(request.screenshot)) return UsageError("--screenshot needs a file");
    } else if (arg == "--frames") {
      if (!value(request.framesDir)) return UsageError("--frames needs a folder");
    } else {
      return UsageError("unknown option " + arg);
    }
  }
  const bool headlessOptions = !request.keys.empty() || !request.screenshot.empty() ||
                               !request.framesDir.empty() || request.refuseSvga;
  if (!headless && headlessOptions) return UsageError("that option needs --headless");
  if (!headless) return RunInWindow();
  return wb::RunHeadless(request, std::cerr);
}
