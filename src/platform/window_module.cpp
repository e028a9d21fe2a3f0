/*
 * Finds the window module, opens a window through its table of C functions, and wraps the result
 * in a Display that forwards each call to that table. OpenWindow passes the module a small host
 * table, through which the module asks about stop signals. Those signals become exceptions only on
 * this side, before a key is looked for or waited for. The display keeps the table and the window
 * together, and its destructor closes the window.
 */
#include "platform/window_module.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "platform/process.h"
#include "platform/stop_signals.h"
#include "platform/surface.h"
#include "platform/window_module_api.h"

namespace wb {
namespace {

int HostStopPending() {
  return StopPending() ? 1 : 0;
}

int HostTakeInterrupt() {
  return TakeInterrupt() ? 1 : 0;
}

// Static, so the pointer given to open stays valid after OpenWindow returns.
constexpr WbWindowHost kHost{HostStopPending, HostTakeInterrupt, StopSignalWakeFd};

}  // namespace

std::string WindowModuleBesideExecutable() {
  const std::string executable = ExecutablePath();
  if (executable.empty()) return kWindowModuleName;  // then the loader's own search decides
  return (std::filesystem::path(executable).parent_path() / kWindowModuleName).string();
}

// When the executable's path is unknown, the first candidate is the bare file name; it is not
// absolute, so the relative install folder is skipped.
std::vector<std::string> WindowModuleCandidates() {
  const std::filesystem::path beside = WindowModuleBesideExecutable();
  std::vector<std::string> candidates = {beside.string()};
  const auto add = [&candidates](const std::string& candidate) {
    if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end()) {
      candidates.push_back(candidate);
    }
  };
  // Installed under another prefix than the build's (cmake --install --prefix ~/.local), or
  // moved with its library folder: the module is where the install put it, relative to the
  // executable's own folder.
  if (beside.is_absolute()) {
    // Folding the dots lets add, which compares plain text, see duplicates: /usr/bin with
    // ../lib/wrenchbay becomes /usr/lib/wrenchbay, the same text as a build folder of that name.
    add((beside.parent_path() / WRENCHBAY_WINDOW_MODULE_DIR_FROM_BINDIR / kWindowModuleName)
            .lexically_normal()
            .string());
  }
  add(std::string(WRENCHBAY_WINDOW_MODULE_DIR) + "/" + kWindowModuleName);
  return candidates;
}

std::unique_ptr<WindowDisplay> OpenWindow(const WindowRequest& request, std::string* error) {
  const WbWindowApi* api = LoadWindowModule(request.modulePath, error);
  if (!api) return nullptr;
  // Zeroed, so the reason reads as an empty text if open writes nothing.
  std::array<char, 512> reason{};
  WbWindow* window = api->open(&kHost, request.title.c_str(),
                               WbWindowOptions{request.allowInvisibleDriver ? 1 : 0}, reason.data(),
                               reason.size());
  if (!window) {
    *error = reason.data();
    return nullptr;
  }
  return std::make_unique<WindowDisplay>(api, window);
}

WindowDisplay::~WindowDisplay() {
  api_->close(window_);
}

// The stop signals are looked at here as well as in the module's wait: the module cannot
// throw StopRequested, so it only gives up the wait, and the exception starts here.
bool WindowDisplay::KeyAvailable() {
  // False leaves a pending interrupt untouched, for the module to take through kHost and turn into
  // Esc.
  CheckStopSignals(false);
  return api_->keyAvailable(window_) != 0;
}

// A 0 from the module leads back to the check, which throws if a stop is pending; otherwise the
// wait starts again.
KeyCode WindowDisplay::WaitKey() {
  for (;;) {
    CheckStopSignals(false);
    if (const KeyCode code = api_->waitKey(window_)) return code;
  }
}

void WindowDisplay::Present(const Surface& surface) {
  api_->present(window_, &surface);
}

// LastPointer casts the module's kind number straight to the enum, so the two numberings must
// agree.
static_assert(static_cast<uint8_t>(PointerEvent::Kind::kClick) == 0 &&
              static_cast<uint8_t>(PointerEvent::Kind::kDoubleClick) == 1 &&
              static_cast<uint8_t>(PointerEvent::Kind::kWheel) == 2);

std::optional<PointerEvent> WindowDisplay::LastPointer() const {
  WbPointerEvent event{};
  if (!api_->lastPointer(window_, &event) || event.kind > 2) return std::nullopt;
  return PointerEvent{static_cast<PointerEvent::Kind>(event.kind), event.x, event.y, event.notches};
}

void WindowDisplay::SurfaceOpened(int maxColor) {
  api_->surfaceOpened(window_, maxColor);
}

void WindowDisplay::SetTitle(std::string_view title) {
  api_->setTitle(window_, title.data(), title.size());
}

std::vector<uint8_t> WindowDisplay::ReadBackFrame() {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(kPixelCount) * 3);
  // An empty vector tells the caller that the read failed.
  if (!api_->readBackFrame(window_, rgb.data())) rgb.clear();
  return rgb;
}

std::string WindowDisplay::WindowTitle() const {
  // The first call only asks for the length, and the second fills the text.
  std::string title(api_->windowTitle(window_, nullptr, 0), '\0');
  api_->windowTitle(window_, title.data(), title.size());
  return title;
}

std::pair<int, int> WindowDisplay::WindowSize() const {
  int width = 0, height = 0;
  api_->windowSize(window_, &width, &height);
  return {width, height};
}

bool WindowDisplay::IsFullScreen() const {
  return api_->isFullScreen(window_) != 0;
}

WbWindowCounters WindowDisplay::Counters() const {
  WbWindowCounters counters{};
  api_->counters(window_, &counters);
  return counters;
}

uint64_t WindowDisplay::FramesPresented() const {
  return Counters().framesPresented;
}

}  // namespace wb
