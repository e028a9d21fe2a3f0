/*
 * Runs the editor against a display fed by a key script and saves its frames as PNG files. The
 * script is parsed first, so a faulty one starts nothing. Numbered frames are written while the
 * program runs, the screenshot once it has returned. The exit code is then chosen by weight: a
 * lost image turns 0 or 3 into 4, but leaves the fatal code 2 alone.
 */
#include "app/headless_run.h"

#include <cstdio>
#include <filesystem>

#include "app/program.h"
#include "platform/display_headless.h"
#include "platform/png_file.h"

namespace wb {
namespace {

// Four digits are a minimum, not a limit: 1 gives "0001.png" and 12345 gives "12345.png".
std::string FramePath(const std::string& folder, std::size_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "%04zu.png", number);
  return folder + "/" + name;
}

// Takes the display away again however the run ends.
class InstalledDisplay {
 public:
  explicit InstalledDisplay(Display& display) { InstallDisplay(&display); }
  ~InstalledDisplay() { InstallDisplay(nullptr); }
  InstalledDisplay(const InstalledDisplay&) = delete;
  InstalledDisplay& operator=(const InstalledDisplay&) = delete;
};

}  // namespace

int RunOnHeadlessDisplay(HeadlessDisplay& display, const RunOptions& options) {
  // Stands outside the try block, so the display is still installed while RunProgram stops its
  // graphics and passes the exception on.
  InstalledDisplay installed(display);
  try {
    return RunProgram(options);
  } catch (const KeyScriptExhausted&) {
    return kScriptRanOutExitCode;
  }
}

int RunHeadless(const HeadlessRequest& request, std::ostream& errors) {
  KeyScript script = ParseKeyScript(request.keys);
  if (!script.error.empty()) {
    errors << "wrenchbay: " << script.error << '\n';
    return 64;
  }
  const bool framesRead = !request.screenshot.empty() || !request.framesDir.empty();
  HeadlessDisplay display(std::move(script.batches),
                          HeadlessOptions{request.refuseSvga, request.noGraphics, framesRead},
                          std::move(script.pointers));
  std::size_t frameNumber = 0;
  bool imageLost = false;  // a screenshot or frame that was asked for and not written
  if (!request.framesDir.empty()) {
    // A failure here is not reported at once: it shows when the first frame cannot be written,
    // with that write's reason.
    std::error_code ignored;
    std::filesystem::create_directories(request.framesDir, ignored);
    display.OnFrame([&](const Frame& frame) {
      // The number advances even if the write fails, so a file's name still tells its frame's
      // place in the run.
      const std::string path = FramePath(request.framesDir, ++frameNumber);
      std::string why;
      if (!WritePng(path, frame, &why)) {
        errors << "wrenchbay: cannot write " << path << ": " << why << '\n';
        imageLost = true;
      }
    });
  }
  const int code = RunOnHeadlessDisplay(display, request.run);
  if (!request.screenshot.empty()) {
    std::string why;
    if (!display.HasFrame()) {
      errors << "wrenchbay: no frame was shown, so no screenshot was written\n";
      imageLost = true;
    } else if (!WritePng(request.screenshot, display.LastFrame(), &why)) {
      errors << "wrenchbay: cannot write " << request.screenshot << ": " << why << '\n';
      imageLost = true;
    }
  }
  // Written even when a lost image changes the code returned below, so that the early end of the
  // script is still reported.
  if (code == kScriptRanOutExitCode) {
    errors << "wrenchbay: the key script ran out while the editor waited for a key\n";
  }
  // An internal error says more than a lost image; otherwise the lost image must not pass
  // for a run that did all it was asked.
  if (imageLost && code != kFatalExitCode) return kImageNotWrittenExitCode;
  return code;
}

}  // namespace wb
