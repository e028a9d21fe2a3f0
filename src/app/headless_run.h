// A headless run of the program: keys from a script, frames to PNG files.
#pragma once

#include <ostream>
#include <string>

#include "app/program.h"

namespace wb {

struct HeadlessRequest {
  RunOptions run;
  std::string keys;
  std::string screenshot;  // the last frame, when not empty
  std::string framesDir;   // every frame, numbered, when not empty
  bool refuseSvga = false;
  bool noGraphics = false;
};

// Runs the program on a headless display. Returns the program's exit code, or 3 (after one
// line on errors) when the script ran out while the program waited for a key, 4 when a
// screenshot or frame could not be written, or 64 when the script cannot be read.
int RunHeadless(const HeadlessRequest& request, std::ostream& errors);

inline constexpr int kScriptRanOutExitCode = 3;
// The program's code after a fatal check.
inline constexpr int kFatalExitCode = 2;
// A screenshot or a frame that was asked for could not be written.
inline constexpr int kImageNotWrittenExitCode = 4;

class HeadlessDisplay;
// Runs the program on display (installed for the run only): its exit code, or
// kScriptRanOutExitCode when the script ran out while the program waited for a key.
int RunOnHeadlessDisplay(HeadlessDisplay& display, const RunOptions& options = {});

}  // namespace wb
