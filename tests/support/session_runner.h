// Runs the real program entry headless in a folder with a key script, and collects what a
// user would see: the frames shown while it waited for keys, standard output, exit code.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace wb::test {

struct SessionOptions {
  // Key script: key names (Enter Esc Tab Backspace Up Down Left Right Home End PgUp PgDn Ins
  // Del F1..F10), quoted strings typed character by character, single characters; a group in
  // braces { ... } is typed ahead as one batch; Click(x,y), DoubleClick(x,y) and Wheel(+n)
  // or Wheel(-n) are the mouse.
  std::string keys;
  bool refuseSvga = false;
  bool noDisplay = false;
  std::string standardInput = "\n";
  // Raises this signal in the program (through its real handler) when frame number
  // signalAtFrame (counted from 1) is shown, as a user's kill would arrive while it waits.
  int signal = 0;
  std::size_t signalAtFrame = 0;
  // Called with each frame and its number (from 0) as the program waits for a key: what
  // another program does meanwhile (a file changed behind the editor's back).
  std::function<void(const Frame&, std::size_t)> onFrame = nullptr;
};

struct SessionResult {
  int exitCode = 0;
  std::vector<std::string> output;  // lines written to standard output
  std::string errorOutput;          // what went to standard error
  std::vector<Frame> frames;        // one per wait for a key
  std::vector<std::string> titles;  // the window title when each frame was shown
  // The last frame shown (the one the script ran out on, or the last one drawn).
  const Frame& LastFrame() const { return frames.back(); }
};

// A key script word typed times over ("Down Down Down ").
std::string RepeatKey(const std::string& key, int times);

// Runs the program in folder (made the current directory for the run) and puts all program
// state back to its start values first.
SessionResult RunSession(const std::filesystem::path& folder, const SessionOptions& options);

}  // namespace wb::test
