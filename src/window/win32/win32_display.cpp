#include "window/win32/win32_display.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/win32/stop_event.h"
#include "platform/win32/wide_text.h"

namespace wb {
namespace {

constexpr const wchar_t* kWindowClass = L"WrenchbayWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

HWND Hwnd(void* window) {
  return static_cast<HWND>(window);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* display = reinterpret_cast<Win32Display*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  intptr_t result = 0;
  if (display && display->HandleMessage(message, wParam, lParam, result)) return result;
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered;
}

// Pixels are pixels: without this, Windows would stretch the whole window on a screen set to a
// larger text size, blurring every glyph. Looked up, since older systems lack the call.
void UseWholePixels() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto set = reinterpret_cast<SetContext>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
  if (set) set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

// Started by a double-click, the program got a console of its own, which would stand empty
// beside the window: it is hidden. A console the user started the program from stays.
void HideOwnConsole() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) ShowWindow(GetConsoleWindow(), SW_HIDE);
}

win32::Modifiers HeldModifiers() {
  const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
  return {down(VK_CONTROL), down(VK_SHIFT), down(VK_MENU)};
}

// The window's borders and title bar: how much larger it is than its client area.
SIZE FrameSize() {
  RECT frame{0, 0, kScreenWidth, kScreenHeight};
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
  return {frame.right - frame.left - kScreenWidth, frame.bottom - frame.top - kScreenHeight};
}

}  // namespace

Win32Display::Win32Display(std::string windowTitle, const WbWindowHost& host)
    : title_(std::move(windowTitle)), host_(host) {
  bitmapInfo_.resize(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
}

Win32Display::~Win32Display() {
  if (window_) {
    SetWindowLongPtrW(Hwnd(window_), GWLP_USERDATA, 0);
    DestroyWindow(Hwnd(window_));
  }
}

bool Win32Display::Start(bool, std::string* error) {
  UseWholePixels();
  HideOwnConsole();
  if (!RegisterWindowClass()) {
    if (error) *error = "the window class could not be registered";
    return false;
  }
  const SIZE frame = FrameSize();
  window_ =
      CreateWindowExW(0, kWindowClass, win32::WideOfUtf8(title_).c_str(), kWindowStyle,
                      CW_USEDEFAULT, CW_USEDEFAULT, kScreenWidth + frame.cx,
                      kScreenHeight + frame.cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window_) {
    if (error)
      *error = "the window could not be made (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

void Win32Display::SurfaceOpened(int) {
  if (!window_) return;
  if (!sized_) {
    FitWindowToWorkArea();
    sized_ = true;
  }
  ShowWindow(Hwnd(window_), SW_SHOW);
  SetForegroundWindow(Hwnd(window_));
}

// The first time the window appears it takes the largest whole-number scale that fits the
// screen's work area (without the task bar) with the window's borders; later restarts of the
// surface keep whatever size the user gave it.
void Win32Display::FitWindowToWorkArea() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(Hwnd(window_), MONITOR_DEFAULTTOPRIMARY), &monitor))
    return;
  const RECT& work = monitor.rcWork;
  const SIZE frame = FrameSize();
  const int scale =
      WholeScaleThatFits(work.right - work.left - frame.cx, work.bottom - work.top - frame.cy);
  const int width = kScreenWidth * scale + frame.cx;
  const int height = kScreenHeight * scale + frame.cy;
  SetWindowPos(Hwnd(window_), nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Display::SetTitle(std::string_view title) {
  const std::string utf8 = Cp437ToUtf8(title);
  if (utf8 == shownTitle_) return;
  shownTitle_ = utf8;
  if (window_) SetWindowTextW(Hwnd(window_), win32::WideOfUtf8(utf8).c_str());
}

std::string Win32Display::WindowTitle() const {
  if (!window_) return {};
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(Hwnd(window_))) + 1, L'\0');
  title.resize(static_cast<std::size_t>(
      GetWindowTextW(Hwnd(window_), title.data(), static_cast<int>(title.size()))));
  return win32::Utf8OfWide(title);
}

std::pair<int, int> Win32Display::WindowSize() const {
  RECT client{};
  if (window_) GetClientRect(Hwnd(window_), &client);
  return {client.right - client.left, client.bottom - client.top};
}

bool Win32Display::TakeColours(const Surface& surface) {
  std::array<Rgb6, 256> palette;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = surface.ShownColor(static_cast<int>(i));
  }
  if (hasFrame_ && palette == shownPalette_) return false;
  shownPalette_ = palette;
  auto* colours = reinterpret_cast<RGBQUAD*>(bitmapInfo_.data() + sizeof(BITMAPINFOHEADER));
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colours[i] =
        RGBQUAD{Expand6To8(palette[i].b), Expand6To8(palette[i].g), Expand6To8(palette[i].r), 0};
  }
  return true;
}

// A key that changed nothing on the surface costs no copy and no repaint.
void Win32Display::Present(const Surface& surface) {
  if (!window_) return;
  const SurfaceChanges& changes = surface.Changes();
  const bool everyRow = (!hasFrame_ || changes.PaletteChanged()) && TakeColours(surface);
  hasFrame_ = true;
  bool changed = false;
  if (everyRow) {
    std::memcpy(shownPixels_.data(), surface.Pixels(), shownPixels_.size());
    InvalidateRect(Hwnd(window_), nullptr, FALSE);
    changed = true;
  } else {
    // Screens often draw rows again as they were: those are left alone. Rows that changed
    // one after another are repainted as one band.
    const FrameArea area = Frame();
    int bandTop = -1;
    const auto endBand = [&](int bottom) {
      if (bandTop >= 0) InvalidateRows(area, bandTop, bottom);
      bandTop = -1;
    };
    changes.ForEachRun([&](int top, int bottom) {
      for (int y = top; y <= bottom; ++y) {
        const int left = changes.Left(y), right = changes.Right(y);
        const std::size_t start = static_cast<std::size_t>(y) * kScreenWidth + left;
        const auto count = static_cast<std::size_t>(right - left + 1);
        if (left > right ||
            std::memcmp(shownPixels_.data() + start, surface.Pixels() + start, count) == 0) {
          endBand(y - 1);
          continue;
        }
        std::memcpy(shownPixels_.data() + start, surface.Pixels() + start, count);
        if (bandTop < 0) bandTop = y;
        changed = true;
      }
      endBand(bottom);
    });
  }
  surface.ResetChanges();
  if (!changed) return;
  presenting_ = true;
  UpdateWindow(Hwnd(window_));  // painted now, before the program waits
  presenting_ = false;
  ++framesPresented_;
}

FrameArea Win32Display::Frame() const {
  const auto [width, height] = WindowSize();
  return CentredFrame(width, height);
}

void Win32Display::InvalidateRows(const FrameArea& area, int top, int bottom) {
  const RECT rows{area.left, area.top + top * area.scale, area.left + area.Width(),
                  area.top + (bottom + 1) * area.scale};
  InvalidateRect(Hwnd(window_), &rows, FALSE);
}

// Whole-number scaling, centred, black around the frame; of the frame, only the rows the
// system asks for (those invalidated, or uncovered).
void Win32Display::Paint() {
  if (!presenting_ && hasFrame_) ++repaints_;
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(Hwnd(window_), &paint);
  const FrameArea area = Frame();
  const auto [width, height] = WindowSize();
  const int right = area.left + area.Width();
  const int bottom = area.top + area.Height();
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT borders[] = {{0, 0, width, area.top},
                          {0, bottom, width, height},
                          {0, area.top, area.left, bottom},
                          {right, area.top, width, bottom}};
  for (const RECT& border : borders) {
    if (border.right > border.left && border.bottom > border.top) FillRect(dc, &border, black);
  }
  if (hasFrame_) {
    const auto rowAt = [&](long y) {
      return std::clamp(static_cast<int>(y - area.top) / area.scale, 0, kScreenHeight - 1);
    };
    const int first = rowAt(paint.rcPaint.top);
    const int last = rowAt(paint.rcPaint.bottom - 1);
    // A bitmap of just those rows, top down, so that no part of a bitmap is ever picked out.
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bitmapInfo_.data());
    *header = BITMAPINFOHEADER{};
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = kScreenWidth;
    header->biHeight = -(last - first + 1);
    header->biPlanes = 1;
    header->biBitCount = 8;
    header->biCompression = BI_RGB;
    header->biClrUsed = 256;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, area.left, area.top + first * area.scale, area.Width(),
                  (last - first + 1) * area.scale, 0, 0, kScreenWidth, last - first + 1,
                  shownPixels_.data() + static_cast<std::size_t>(first) * kScreenWidth,
                  reinterpret_cast<const BITMAPINFO*>(bitmapInfo_.data()), DIB_RGB_COLORS, SRCCOPY);
  }
  EndPaint(Hwnd(window_), &paint);
}

std::vector<uint8_t> Win32Display::ReadBackFrame() {
  std::vector<uint8_t> rgb;
  if (!window_ || !hasFrame_) return rgb;
  const HDC windowDc = GetDC(Hwnd(window_));
  const HDC memory = CreateCompatibleDC(windowDc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kScreenWidth;
  info.bmiHeader.biHeight = -kScreenHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    const FrameArea area = Frame();
    // One pixel of each scaled block: the frame as it was drawn.
    SetStretchBltMode(memory, COLORONCOLOR);
    StretchBlt(memory, 0, 0, kScreenWidth, kScreenHeight, windowDc, area.left, area.top,
               area.Width(), area.Height(), SRCCOPY);
    GdiFlush();
    const auto* bgra = static_cast<const uint8_t*>(bits);
    rgb.resize(static_cast<std::size_t>(kPixelCount) * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kPixelCount); ++i) {
      rgb[i * 3] = bgra[i * 4 + 2];
      rgb[i * 3 + 1] = bgra[i * 4 + 1];
      rgb[i * 3 + 2] = bgra[i * 4];
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(Hwnd(window_), windowDc);
  return rgb;
}

void Win32Display::ToggleFullScreen() {
  if (!window_) return;
  const HWND window = Hwnd(window_);
  if (!fullScreen_) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    RECT bounds{};
    GetWindowRect(window, &bounds);
    savedBounds_ = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    savedStyle_ = GetWindowLongW(window, GWL_STYLE);
    SetWindowLongW(window, GWL_STYLE, (savedStyle_ & ~static_cast<long>(kWindowStyle)) | WS_POPUP);
    const RECT& screen = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  } else {
    SetWindowLongW(window, GWL_STYLE, savedStyle_);
    SetWindowPos(window, nullptr, savedBounds_[0], savedBounds_[1],
                 savedBounds_[2] - savedBounds_[0], savedBounds_[3] - savedBounds_[1],
                 SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
  }
  fullScreen_ = !fullScreen_;
  InvalidateRect(window, nullptr, FALSE);
}

void Win32Display::OnKeyDown(unsigned virtualKey, intptr_t keyData) {
  const bool repeated = (keyData & (1 << 30)) != 0;
  win32::Modifiers held = HeldModifiers();
  held.alt = held.alt || (keyData & (1 << 29)) != 0;  // the message's own record of Alt
  if (win32::TogglesFullScreen(virtualKey, held)) {
    if (!repeated) ToggleFullScreen();
    return;
  }
  if (const KeyCode code = win32::KeyCodeOfControlKey(virtualKey, held)) {
    input_.Key(code);
    return;
  }
  const bool extendedKey = (keyData & (1 << 24)) != 0;  // the cursor block's, not the keypad's
  if (const KeyCode code = win32::KeyCodeOfVirtualKey(virtualKey, held, extendedKey)) {
    input_.Key(code);
  }
}

// Where the frame is: the point of the surface under the pointer.
void Win32Display::OnButton(PointerEvent::Kind kind, intptr_t point) {
  const auto at =
      Frame().SurfacePoint(static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point)));
  if (!at) return;
  input_.Pointer({kind, static_cast<int16_t>(at->first), static_cast<int16_t>(at->second), 0});
}

// The wheel reports in 120ths of a notch; what falls short of a notch is kept for the next.
void Win32Display::OnWheel(uintptr_t wParam) {
  wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
  input_.Wheel(wheelRest_ / WHEEL_DELTA);
  wheelRest_ %= WHEEL_DELTA;
}

bool Win32Display::HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam,
                                 intptr_t& result) {
  result = 0;
  switch (message) {
    case WM_CLOSE:
      input_.Key(key::kEsc);  // closing the window asks the quit question
      return true;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<unsigned>(wParam), lParam);
      return true;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the window as the system does it (which asks the quit question).
      if (wParam == VK_F4) return false;
      OnKeyDown(static_cast<unsigned>(wParam), lParam);
      return true;
    case WM_CHAR:
      if (const std::optional<KeyCode> code = typed_.Take(static_cast<uint16_t>(wParam))) {
        input_.Key(*code);
      }
      return true;
    case WM_SYSCHAR:
      return true;  // Alt with a character: nothing, and no beep
    case WM_SYSCOMMAND:
      // Alt and F10 alone would open the window's menu and take the next key.
      return (wParam & 0xFFF0) == SC_KEYMENU;
    case WM_LBUTTONDOWN:
      OnButton(PointerEvent::Kind::kClick, lParam);
      return true;
    case WM_LBUTTONDBLCLK:
      OnButton(PointerEvent::Kind::kDoubleClick, lParam);
      return true;
    case WM_MOUSEWHEEL:
      OnWheel(wParam);
      return true;
    case WM_PAINT:
      Paint();
      return true;
    case WM_ERASEBKGND:
      result = 1;  // the paint covers everything
      return true;
    case WM_SIZE:
      InvalidateRect(Hwnd(window_), nullptr, FALSE);
      return true;
    case WM_QUERYENDSESSION:
      result = TRUE;  // nothing is lost: the unsaved car is kept when the session ends
      return true;
    case WM_ENDSESSION:
      if (wParam) win32::SessionEnding((lParam & ENDSESSION_LOGOFF) != 0);
      return true;
    case WM_GETMINMAXINFO: {
      const SIZE frame = FrameSize();
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {kScreenWidth + frame.cx, kScreenHeight + frame.cy};
      return true;
    }
    default:
      return false;
  }
}

// Ctrl+C and Ctrl+Break in the console count as closing the window: they ask the quit
// question.
void Win32Display::TakeSignals() {
  if (host_.takeInterrupt()) input_.Key(key::kEsc);
}

// The wait sleeps until a message comes for the window or the console's handler sets the
// stop event: no timer wakes it while the user does nothing.
void Win32Display::Pump(bool wait) {
  const auto dispatchAll = [] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  };
  TakeSignals();
  dispatchAll();
  if (wait) {
    const HANDLE stopEvent = win32::StopSignalEvent();
    while (input_.Empty() && !host_.stopPending()) {
      MsgWaitForMultipleObjectsEx(1, &stopEvent, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      ++wakeUps_;
      dispatchAll();
      TakeSignals();
    }
  }
}

bool Win32Display::KeyAvailable() {
  Pump(false);
  return !input_.Empty();
}

KeyCode Win32Display::WaitKey() {
  Pump(true);
  return input_.Take();
}

}  // namespace wb
