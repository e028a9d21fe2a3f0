#include "platform/window_module.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <system_error>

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

constexpr WbWindowHost kHost{HostStopPending, HostTakeInterrupt, StopSignalWakeFd};

// The module's table, or null with a reason. A loaded module stays for the rest of the run
// (the program may open a window more than once); a failed load is tried again next time.
const WbWindowApi* LoadModule(const std::string& path, std::string* error) {
  static std::map<std::string, const WbWindowApi*> loaded;
  if (const auto found = loaded.find(path); found != loaded.end()) return found->second;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    *error = std::string("the window module cannot be loaded: ") + dlerror();
    return nullptr;
  }
  const auto entry = reinterpret_cast<WbWindowApiEntry>(dlsym(module, kWindowApiEntryName));
  const WbWindowApi* api = entry ? entry() : nullptr;
  if (!api || api->version != kWindowApiVersion) {
    *error = "the window module " + path + " belongs to another build of the program";
    dlclose(module);
    return nullptr;
  }
  loaded.emplace(path, api);
  return api;
}

}  // namespace

std::string WindowModuleBesideExecutable() {
  std::error_code failed;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return kWindowModuleName;  // then the loader's own search decides
  return (executable.parent_path() / kWindowModuleName).string();
}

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
    add((beside.parent_path() / WRENCHBAY_WINDOW_MODULE_DIR_FROM_BINDIR / kWindowModuleName)
            .lexically_normal()
            .string());
  }
  add(std::string(WRENCHBAY_WINDOW_MODULE_DIR) + "/" + kWindowModuleName);
  return candidates;
}

namespace {

// The first candidate that exists; when none does, the reason names every place looked in.
std::string FindWindowModule(std::string* error) {
  const std::vector<std::string> candidates = WindowModuleCandidates();
  std::string looked;
  for (const std::string& candidate : candidates) {
    std::error_code failed;
    if (std::filesystem::exists(candidate, failed)) return candidate;
    looked += (looked.empty() ? "" : " nor ") + candidate;
  }
  *error = "the window module cannot be found: neither " + looked + " exists";
  return {};
}

}  // namespace

std::unique_ptr<WindowDisplay> OpenWindow(const WindowRequest& request, std::string* error) {
  const std::string path =
      request.modulePath.empty() ? FindWindowModule(error) : request.modulePath;
  if (path.empty()) return nullptr;
  const WbWindowApi* api = LoadModule(path, error);
  if (!api) return nullptr;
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
  CheckStopSignals(false);
  return api_->keyAvailable(window_) != 0;
}

KeyCode WindowDisplay::WaitKey() {
  for (;;) {
    CheckStopSignals(false);
    if (const KeyCode code = api_->waitKey(window_)) return code;
  }
}

void WindowDisplay::Present(const Surface& surface) {
  api_->present(window_, &surface);
}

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
  if (!api_->readBackFrame(window_, rgb.data())) rgb.clear();
  return rgb;
}

std::string WindowDisplay::WindowTitle() const {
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
