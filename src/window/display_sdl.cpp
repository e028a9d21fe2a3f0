#include "window/display_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/codepage.h"
#include "platform/surface.h"
#include "window/frame_area.h"
#include "window/frame_texture.h"
#include "window/signal_waker.h"

namespace wb {

struct SdlDisplay::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // Where the frame goes in the renderer's output.
  FrameArea Frame() const {
    int width = kScreenWidth, height = kScreenHeight;
    if (renderer) SDL_GetRendererOutputSize(renderer, &width, &height);
    return CentredFrame(width, height);
  }
};

namespace {

constexpr int kExtended = 256;

// How long one wait for an event lasts before the signals are looked at again, when no
// signal can wake it.
constexpr int kWaitStepMs = 100;

// The video drivers worth trying: those of the desktop sessions the environment names, then
// the Linux console's. SDL's remaining fallbacks ("offscreen", "dummy") open no window that
// anyone could see or type into.
std::string VideoDriverCandidates() {
  std::string candidates;
  if (std::getenv("DISPLAY")) candidates += "x11,";
  if (std::getenv("WAYLAND_DISPLAY")) candidates += "wayland,";
  return candidates + "KMSDRM";
}

bool ShowsNothing(const char* driver) {
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
         std::strcmp(driver, "dummy") == 0;
}

// The window events after which the window may show no picture, or one drawn for another
// size or scale.
bool LosesThePicture(uint8_t windowEvent) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      return true;
    default:
      return false;
  }
}

}  // namespace

KeyCode KeyCodeOfControlKey(int32_t sdlKeycode, uint16_t modifiers) {
  if (!(modifiers & KMOD_CTRL) || (modifiers & (KMOD_ALT | KMOD_GUI))) return 0;
  if (sdlKeycode == SDLK_z) return (modifiers & KMOD_SHIFT) ? key::kRedo : key::kUndo;
  if (sdlKeycode == SDLK_y && !(modifiers & KMOD_SHIFT)) return key::kRedo;
  return 0;
}

namespace {

// Shift with one of the cursor keys that move by steps has codes of its own (the keypad's
// keys are left out: with Shift they are digits on the PC).
KeyCode ShiftedCursorKey(int32_t sdlKeycode) {
  switch (sdlKeycode) {
    case SDLK_UP:
      return key::kShiftUp;
    case SDLK_DOWN:
      return key::kShiftDown;
    case SDLK_LEFT:
      return key::kShiftLeft;
    case SDLK_RIGHT:
      return key::kShiftRight;
    case SDLK_PAGEUP:
      return key::kShiftPgUp;
    case SDLK_PAGEDOWN:
      return key::kShiftPgDn;
    default:
      return 0;
  }
}

}  // namespace

KeyCode KeyCodeOfSdlKey(int32_t sdlKeycode, uint16_t modifiers) {
  const bool numLock = (modifiers & KMOD_NUM) != 0;
  if (modifiers & KMOD_SHIFT) {
    if (const KeyCode shifted = ShiftedCursorKey(sdlKeycode)) return shifted;
  }
  switch (sdlKeycode) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return key::kEnter;
    case SDLK_ESCAPE:
      return key::kEsc;
    case SDLK_BACKSPACE:
      return key::kBackspace;
    case SDLK_TAB:
      return key::kTab;
    case SDLK_F1:
    case SDLK_F2:
    case SDLK_F3:
    case SDLK_F4:
    case SDLK_F5:
    case SDLK_F6:
    case SDLK_F7:
    case SDLK_F8:
    case SDLK_F9:
    case SDLK_F10:
      return static_cast<KeyCode>(key::kF1 + (sdlKeycode - SDLK_F1));
    case SDLK_HOME:
      return key::kHome;
    case SDLK_UP:
      return key::kUp;
    case SDLK_PAGEUP:
      return key::kPgUp;
    case SDLK_LEFT:
      return key::kLeft;
    case SDLK_RIGHT:
      return key::kRight;
    case SDLK_END:
      return key::kEnd;
    case SDLK_DOWN:
      return key::kDown;
    case SDLK_PAGEDOWN:
      return key::kPgDn;
    case SDLK_INSERT:
      return key::kIns;
    case SDLK_DELETE:
      return key::kDel;
    default:
      break;
  }
  // The keypad's digits are cursor keys while Num Lock is off (with it on they arrive as text).
  if (!numLock) {
    switch (sdlKeycode) {
      case SDLK_KP_7:
        return key::kHome;
      case SDLK_KP_8:
        return key::kUp;
      case SDLK_KP_9:
        return key::kPgUp;
      case SDLK_KP_4:
        return key::kLeft;
      case SDLK_KP_6:
        return key::kRight;
      case SDLK_KP_1:
        return key::kEnd;
      case SDLK_KP_2:
        return key::kDown;
      case SDLK_KP_3:
        return key::kPgDn;
      case SDLK_KP_0:
        return key::kIns;
      case SDLK_KP_PERIOD:
        return key::kDel;
      default:
        break;
    }
  }
  static_assert(kExtended == 256);
  return 0;
}

std::vector<KeyCode> KeyCodesOfText(const char* utf8) {
  std::vector<KeyCode> codes;
  for (const char32_t codePoint : DecodeUtf8Leniently(utf8)) {
    if (const KeyCode code = TypedCharacterCode(codePoint)) codes.push_back(code);
  }
  return codes;
}

SdlDisplay::SdlDisplay(std::string windowTitle, const WbWindowHost& host)
    : sdl_(std::make_unique<Sdl>()), title_(std::move(windowTitle)), host_(host) {}

SdlDisplay::~SdlDisplay() {
  waker_.reset();  // its thread pushes SDL events
  frame_.reset();  // the texture goes before its renderer
  if (sdl_->renderer) SDL_DestroyRenderer(sdl_->renderer);
  if (sdl_->window) SDL_DestroyWindow(sdl_->window);
  if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplay::Start(bool allowInvisibleDriver, std::string* error) {
  // The program handles SIGINT and SIGTERM itself (SDL would turn both into a window close).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A user's own SDL_VIDEODRIVER still wins over this default.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, VideoDriverCandidates().c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  started_ = true;
  waker_ = std::make_unique<SignalWaker>(host_.stopSignalWakeFd ? host_.stopSignalWakeFd() : -1);
  if (!allowInvisibleDriver && ShowsNothing(SDL_GetCurrentVideoDriver())) {
    if (error)
      *error =
          std::string("SDL's video driver \"") + SDL_GetCurrentVideoDriver() + "\" shows no window";
    return false;
  }
  sdl_->window =
      SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                       kScreenHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (sdl_->window) sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, 0);
  if (sdl_->renderer) frame_ = std::make_unique<FrameTexture>(sdl_->renderer);
  if (!frame_ || !frame_->Texture()) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(sdl_->window, kScreenWidth, kScreenHeight);
  SDL_StartTextInput();
  return true;
}

void SdlDisplay::SurfaceOpened(int) {
  if (!sdl_->window) return;
  if (!sized_) {
    FitWindowToDisplay();
    sized_ = true;
  }
  SDL_ShowWindow(sdl_->window);
  RepaintSoon();
}

// The first time the window appears it takes the largest whole-number scale that fits the
// display's usable area (without the panels) with the window's borders; later restarts of
// the surface keep whatever size the user gave it.
void SdlDisplay::FitWindowToDisplay() {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(sdl_->window));
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(sdl_->window, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;  // not known before the window manager framed it
  }
  // The largest whole-number scale at which the frame and the window's borders fit.
  const int scale = WholeScaleThatFits(usable.w - left - right, usable.h - top - bottom);
  SDL_SetWindowSize(sdl_->window, kScreenWidth * scale, kScreenHeight * scale);
  SDL_SetWindowPosition(sdl_->window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

void SdlDisplay::SetTitle(std::string_view title) {
  const std::string utf8 = Cp437ToUtf8(title);
  if (utf8 == shownTitle_) return;
  shownTitle_ = utf8;
  if (sdl_->window) SDL_SetWindowTitle(sdl_->window, utf8.c_str());
}

std::string SdlDisplay::WindowTitle() const {
  return sdl_->window ? SDL_GetWindowTitle(sdl_->window) : std::string();
}

std::pair<int, int> SdlDisplay::WindowSize() const {
  int width = 0, height = 0;
  if (sdl_->window) SDL_GetWindowSize(sdl_->window, &width, &height);
  return {width, height};
}

bool SdlDisplay::IsFullScreen() const {
  return sdl_->window && (SDL_GetWindowFlags(sdl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// A key that changed nothing on the surface costs no conversion, upload or present, unless
// the window lost its picture meanwhile.
void SdlDisplay::Present(const Surface& surface) {
  if (!frame_ || !frame_->Update(surface)) {
    RepaintIfDue();
    return;
  }
  Redisplay();
  ++framesPresented_;
  if (repaintsDue_ > 0) --repaintsDue_;  // one of the presents owed
}

// What the window shows may be gone (exposed), or drawn for another size (resized, full
// screen, scale, restored, another display). The frame is presented twice more: a software
// OpenGL (Mesa's, as under Xvfb or without a graphics driver) reads the window's size again
// only after a swap, so a frame drawn between a resize and the next swap (the first frame,
// after the window took its size) goes into buffers of the old size.
void SdlDisplay::RepaintSoon() {
  repaintsDue_ = kPresentsAfterAChange;
}

void SdlDisplay::RepaintIfDue() {
  if (!frame_ || !frame_->HasFrame()) return;  // the first frame's present comes
  for (; repaintsDue_ > 0; --repaintsDue_) {
    Redisplay();
    ++repaints_;
  }
}

// Black around the frame.
void SdlDisplay::Redisplay() {
  if (!sdl_->renderer || !frame_ || !frame_->HasFrame()) return;
  const FrameArea frame = sdl_->Frame();
  const SDL_Rect area{frame.left, frame.top, frame.Width(), frame.Height()};
  SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl_->renderer);
  SDL_RenderCopy(sdl_->renderer, frame_->Texture(), nullptr, &area);
  SDL_RenderPresent(sdl_->renderer);
}

std::vector<uint8_t> SdlDisplay::ReadBackFrame() {
  std::vector<uint8_t> pixels;
  if (!sdl_->renderer || !frame_ || !frame_->HasFrame()) return pixels;
  // Read the unscaled frame: render it once at 1:1 into the top-left corner.
  SDL_RenderClear(sdl_->renderer);
  SDL_Rect area{0, 0, kScreenWidth, kScreenHeight};
  SDL_RenderCopy(sdl_->renderer, frame_->Texture(), nullptr, &area);
  pixels.resize(static_cast<std::size_t>(kPixelCount) * 3);
  SDL_RenderReadPixels(sdl_->renderer, &area, SDL_PIXELFORMAT_RGB24, pixels.data(),
                       kScreenWidth * 3);
  Redisplay();
  return pixels;
}

void SdlDisplay::ToggleFullScreen() {
  if (!sdl_->window) return;
  SDL_SetWindowFullscreen(sdl_->window, IsFullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  RepaintSoon();
}

void SdlDisplay::HandleEvent(const void* raw) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
  switch (event.type) {
    case SDL_QUIT:
      input_.Key(key::kEsc);  // closing the window asks the quit question
      break;
    case SDL_WINDOWEVENT:
      if (LosesThePicture(event.window.event)) RepaintSoon();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      RepaintSoon();
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = event.key.keysym;
      const bool altEnter = (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT);
      if (altEnter || k.sym == SDLK_F11) {
        if (!event.key.repeat) ToggleFullScreen();
        break;
      }
      if (const KeyCode code = KeyCodeOfControlKey(k.sym, k.mod)) {
        input_.Key(code);
        break;
      }
      if (k.mod & (KMOD_CTRL | KMOD_GUI)) break;
      if (const KeyCode code = KeyCodeOfSdlKey(k.sym, k.mod)) input_.Key(code);
      break;
    }
    // The left button's press, where the frame is: a click, or the second of a double click.
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT) break;
      const auto point = SurfacePoint(event.button.x, event.button.y);
      if (!point) break;
      const auto kind =
          event.button.clicks == 2 ? PointerEvent::Kind::kDoubleClick : PointerEvent::Kind::kClick;
      input_.Pointer(
          {kind, static_cast<int16_t>(point->first), static_cast<int16_t>(point->second), 0});
      break;
    }
    case SDL_MOUSEWHEEL: {
      const bool flipped = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
      input_.Wheel(flipped ? -event.wheel.y : event.wheel.y);
      break;
    }
    case SDL_TEXTINPUT: {
      if (SDL_GetModState() & (KMOD_CTRL | KMOD_GUI)) break;
      for (const KeyCode code : KeyCodesOfText(event.text.text)) input_.Key(code);
      break;
    }
    default:
      break;
  }
}

// SIGINT counts as closing the window: it asks the quit question.
void SdlDisplay::TakeSignals() {
  if (host_.takeInterrupt()) input_.Key(key::kEsc);
}

// The wait sleeps until an event comes: a signal's comes from the waker. Without the waker
// it wakes in steps, so that a signal is taken within one of them.
void SdlDisplay::Pump(bool wait) {
  SDL_Event event;
  TakeSignals();
  if (wait) {
    // A timeout and a failed queue look alike here; either way the wait goes on, and the
    // signals stay the way out: SIGTERM and SIGHUP end it (the host then throws).
    while (input_.Empty() && !host_.stopPending()) {
      RepaintIfDue();
      const int timeout = waker_ && waker_->Running() ? -1 : kWaitStepMs;
      if (SDL_WaitEventTimeout(&event, timeout)) HandleEvent(&event);
      ++wakeUps_;
      TakeSignals();
    }
  }
  while (SDL_PollEvent(&event)) HandleEvent(&event);
  RepaintIfDue();
}

bool SdlDisplay::KeyAvailable() {
  Pump(false);
  return !input_.Empty();
}

KeyCode SdlDisplay::WaitKey() {
  Pump(true);
  return input_.Take();
}

// Window points may differ from the renderer's pixels (a high-resolution display).
std::optional<std::pair<int, int>> SdlDisplay::SurfacePoint(int windowX, int windowY) const {
  int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
  SDL_GetWindowSize(sdl_->window, &windowWidth, &windowHeight);
  if (!sdl_->renderer || SDL_GetRendererOutputSize(sdl_->renderer, &width, &height) != 0 ||
      windowWidth <= 0 || windowHeight <= 0) {
    return std::nullopt;
  }
  return CentredFrame(width, height)
      .SurfacePoint(windowX * width / windowWidth, windowY * height / windowHeight);
}

}  // namespace wb
