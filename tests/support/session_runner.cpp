/*
 * Runs the program inside the test process and gathers what it shows in one SessionResult.
 * RunSession turns the key script into input for a headless display, whose frame callback records
 * frames and titles, while a capturing console collects the text. Both write straight into the
 * local result through references, so result is declared before them and must outlive them.
 */
#include "support/session_runner.h"

#include <csignal>
#include <sstream>

#include "app/headless_run.h"
#include "app/program.h"
#include "platform/console.h"
#include "platform/display_headless.h"
#include "support/temp_dir.h"

namespace wb::test {
namespace {

class CapturingConsole final : public Console {
 public:
  CapturingConsole(std::vector<std::string>& lines, std::string& errors, const std::string& input)
      : lines_(lines), errors_(errors), input_(input) {}
  void WriteLine(std::string_view line) override { lines_.emplace_back(line); }
  void WriteErrorLine(std::string_view line) override {
    errors_ += line;
    errors_ += '\n';
  }
  std::string ReadLine() override {
    // Once the input is used up, getline leaves line empty, so further reads return an empty
    // string.
    std::string line;
    std::getline(input_, line);
    return line;
  }

 private:
  std::vector<std::string>& lines_;
  std::string& errors_;
  std::istringstream input_;
};

// Installs the run's console, and takes it away again however the run ends, so that a
// failing test leaves no pointer to a finished run's objects behind.
class InstalledConsole {
 public:
  explicit InstalledConsole(Console& console) { InstallConsole(&console); }
  ~InstalledConsole() { InstallConsole(nullptr); }
  InstalledConsole(const InstalledConsole&) = delete;
  InstalledConsole& operator=(const InstalledConsole&) = delete;
};

}  // namespace

std::string RepeatKey(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

SessionResult RunSession(const std::filesystem::path& folder, const SessionOptions& options) {
  SessionResult result;
  KeyScript script = ParseKeyScript(options.keys);
  // A script that does not parse ends here with no frames, so LastFrame() must not be called on
  // that result.
  if (!script.error.empty()) {
    result.exitCode = 64;
    result.errorOutput = script.error;
    return result;
  }
  ResetProgramState();
  HeadlessDisplay display(std::move(script.batches),
                          HeadlessOptions{options.refuseSvga, options.noDisplay},
                          std::move(script.pointers));
  display.OnFrame([&](const Frame& frame) {
    // Pushing first makes size() the count that signalAtFrame is compared with: the first frame is
    // 1 there but 0 for onFrame, which gets size() - 1.
    result.frames.push_back(frame);
    result.titles.push_back(display.Title());
    if (options.signal != 0 && result.frames.size() == options.signalAtFrame) {
      std::raise(options.signal);
    }
    if (options.onFrame) options.onFrame(frame, result.frames.size() - 1);
  });
  CapturingConsole console(result.output, result.errorOutput, options.standardInput);
  {
    ScopedCurrentDir inFolder(folder);
    // Declared last in this scope, so the console is uninstalled first, while the object it points
    // to still exists.
    InstalledConsole installed(console);
    result.exitCode = RunOnHeadlessDisplay(display);
    if (result.exitCode == kScriptRanOutExitCode) result.errorOutput += KeyScriptExhausted().what();
  }
  // A run that showed no frame still gets one default Frame, so LastFrame() has something to
  // return and titles stays as long as frames.
  if (result.frames.empty()) {
    result.frames.emplace_back();
    result.titles.push_back(display.Title());
  }
  return result;
}

}  // namespace wb::test
