// The program in a real Win32 window, opened as the executable opens it, under Wine in a
// virtual X server in CI. Keys are typed through the system's input (SendInput), as a
// keyboard types them, and the frame is read back from the window's device context.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/program.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/surface.h"
#include "platform/window_module.h"
#include "support/car_builder.h"
#include "support/temp_dir.h"
#include "support/win32/typed_keys.h"
#include "window/win32/win32_keys.h"

namespace wb {
namespace {

using namespace std::chrono_literals;

void TypeKey(WORD virtualKey, std::initializer_list<unsigned short> held = {}) {
  test::TypeVirtualKey(virtualKey, held);
}

class Win32Window : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowRequest request;
    request.title = "Wrenchbay test";
    std::string error;
    window_ = OpenWindow(request, &error);
    ASSERT_TRUE(window_) << error;
    InstallDisplay(&*window_);
    ResetProgramState();
  }
  void TearDown() override {
    for (std::thread& typing : typists_) typing.join();
    InstallDisplay(nullptr);
  }

  // What a user does after a while, from another thread, while the program waits.
  void Later(std::chrono::milliseconds delay, std::function<void()> action) {
    typists_.emplace_back([delay, action] {
      std::this_thread::sleep_for(delay);
      action();
    });
  }
  // Keys typed one after another, the first once the window is up and drawn.
  void TypeLater(std::vector<std::function<void()>> keys) {
    Later(0ms, [keys] {
      std::this_thread::sleep_for(500ms);
      for (const auto& key : keys) {
        key();
        std::this_thread::sleep_for(150ms);
      }
    });
  }
  static HWND Window() { return FindWindowW(L"WrenchbayWindow", nullptr); }

  std::array<uint8_t, 3> PixelAt(const std::vector<uint8_t>& rgb, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * kScreenWidth + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }

  std::unique_ptr<WindowDisplay> window_;
  std::vector<std::thread> typists_;
  bool fullScreenWhileRunning_ = false;
  test::TempDir dir;
  test::ScopedCurrentDir inDir{dir.Path()};
};

TEST_F(Win32Window, TheGarageIsDrawnAndEscAndYEndTheProgram) {
  TypeLater({[] { TypeKey(VK_DOWN); }, [] { TypeKey(VK_ESCAPE); }, [] { TypeKey('Y'); }});
  EXPECT_EQ(RunProgram(), 0);
  const auto rgb = window_->ReadBackFrame();
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kPixelCount) * 3);
  const std::array<uint8_t, 3> white{255, 255, 255}, grey{170, 170, 170};
  EXPECT_EQ(PixelAt(rgb, 4, 100), white);    // the frame's left edge
  EXPECT_EQ(PixelAt(rgb, 100, 475), white);  // its bottom edge
  EXPECT_EQ(PixelAt(rgb, 50, 50), grey);     // the background
  EXPECT_EQ(PixelAt(rgb, 160, 200), white);  // the quit box's left edge
  EXPECT_EQ(LoopStats().screenKeys, 1) << "Down reached the Garage";
}

TEST_F(Win32Window, ClosingTheWindowAsksTheQuitQuestion) {
  TypeLater({[] { PostMessageW(Window(), WM_CLOSE, 0, 0); }, [] { TypeKey('N'); },
             [] { TypeKey(VK_ESCAPE); }, [] { TypeKey('Y'); }});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(LoopStats().screenKeys, 0) << "n answered the question the close asked";
}

// The work area of the virtual screen, 1280 x 1024 with no task bar: twice the frame with
// the window's borders fits, three times not.
TEST_F(Win32Window, TheWindowOpensAtTheLargestWholeScaleThatFitsAndTogglesFullScreen) {
  TypeLater({[] { TypeKey(VK_F11); }, [] { TypeKey(VK_DOWN); }});
  Later(1500ms, [this] {
    fullScreenWhileRunning_ = window_->IsFullScreen();
    TypeKey(VK_RETURN, {VK_MENU});  // Alt+Enter: back to a window
    std::this_thread::sleep_for(300ms);
    TypeKey(VK_ESCAPE);
    std::this_thread::sleep_for(300ms);
    TypeKey('Y');
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(fullScreenWhileRunning_);
  EXPECT_FALSE(window_->IsFullScreen());
  EXPECT_EQ(LoopStats().screenKeys, 1) << "only Down reached the Garage";
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT frame{0, 0, kScreenWidth, kScreenHeight};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  const int scale = std::min(
      (work.right - work.left - (frame.right - frame.left - kScreenWidth)) / kScreenWidth,
      (work.bottom - work.top - (frame.bottom - frame.top - kScreenHeight)) / kScreenHeight);
  EXPECT_EQ(window_->WindowSize(), std::make_pair(kScreenWidth * scale, kScreenHeight * scale));
}

// The title follows each batch of keys the program has handled; Ctrl+Z undoes the change,
// and the mark goes.
TEST_F(Win32Window, TheTitleNamesTheOpenCarAndMarksItsChanges) {
  test::WriteCar(dir.Path(), "B1B2", test::CarFileBuilder().LongName("Caf\x82 Racer"));
  std::string changed, undone;
  TypeLater({[] { TypeKey(VK_RETURN); }, [] { TypeKey(VK_TAB); }, [] { TypeKey(VK_UP); },
             [&] { changed = window_->WindowTitle(); }, [] { TypeKey('Z', {VK_CONTROL}); },
             [&] { undone = window_->WindowTitle(); }, [] { TypeKey(VK_ESCAPE); },
             [] { TypeKey('Y'); }});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(changed, "*B1B2 Caf\xC3\xA9 Racer - Wrenchbay 3.4.3");
  EXPECT_EQ(undone, "B1B2 Caf\xC3\xA9 Racer - Wrenchbay 3.4.3");
}

// Typed text comes through the keyboard layout: a new name typed in the Rename box, in small
// letters and capitals.
TEST_F(Win32Window, TextTypedInABoxReachesTheCar) {
  test::WriteCarSet(dir.Path(), "B1B2", test::CarFileBuilder());
  TypeLater({[] { TypeKey(VK_F6); }, [] { TypeKey('N'); }, [] { TypeKey('E', {VK_SHIFT}); },
             [] { TypeKey('W'); }, [] { TypeKey('1'); }, [] { TypeKey(VK_RETURN); },
             [] { TypeKey(VK_ESCAPE); }, [] { TypeKey('Y'); }});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(test::AllNamesIn(dir.Path()).contains("CARNEW1.RES"));
  EXPECT_FALSE(test::AllNamesIn(dir.Path()).contains("CARB1B2.RES"));
}

// Ctrl+C in the console (here raised as the C runtime's SIGINT) wakes the wait and asks the
// quit question.
TEST_F(Win32Window, AnInterruptAsksTheQuitQuestion) {
  TypeLater({[] { std::raise(SIGINT); }, [] { TypeKey('N'); }, [] { TypeKey(VK_ESCAPE); },
             [] { TypeKey('Y'); }});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(LoopStats().screenKeys, 0) << "n answered the question that Ctrl+C asked";
}

// The wait for a key wakes on an ending signal: the program ends at once and keeps the
// unsaved edit.
TEST_F(Win32Window, AnEndingSignalEndsTheWaitAndKeepsTheUnsavedCar) {
  test::WriteCar(dir.Path(), "B1B2", test::CarFileBuilder().LongName("Kept"));
  TypeLater({[] { TypeKey(VK_RETURN); }, [] { TypeKey(VK_TAB); }, [] { TypeKey(VK_UP); },
             [] { std::raise(SIGTERM); }});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProgram(), 128 + SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(std::filesystem::exists(dir / ".CARB1B2.RES.RECOVER"));
}

// Logging off: Windows may end the process as soon as the window has been told, so the
// unsaved car is kept before the message is answered; the program then ends as on the
// console's event of the same name.
TEST_F(Win32Window, TheSessionsEndKeepsTheUnsavedCarBeforeItIsAnswered) {
  test::WriteCar(dir.Path(), "B1B2", test::CarFileBuilder().LongName("Kept"));
  bool keptWhenAnswered = false;
  TypeLater({[] { TypeKey(VK_RETURN); }, [] { TypeKey(VK_TAB); }, [] { TypeKey(VK_UP); },
             [&] {
               SendMessageW(Window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
               SendMessageW(Window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
               keptWhenAnswered = std::filesystem::exists(dir / ".CARB1B2.RES.RECOVER");
             }});
  EXPECT_EQ(RunProgram(), 128 + CTRL_LOGOFF_EVENT);
  EXPECT_TRUE(keptWhenAnswered);
  EXPECT_TRUE(std::filesystem::exists(dir / ".CARB1B2.RES.RECOVER"));
}

// The frame read back from the window against the surface's own conversion to RGB, after a
// first present, a few changed rows, a changed colour and presents that changed nothing.
TEST_F(Win32Window, EveryPresentShowsTheSurfaceExactly) {
  const auto surface = std::make_unique<Surface>();
  surface->Open(255);
  window_->SurfaceOpened(255);
  surface->SetPalette(1, {63, 0, 0});
  surface->SetPalette(2, {1, 31, 62});  // components that round when widened to 8 bits
  surface->SetPalette(200, {17, 42, 5});
  for (int band = 0; band < 8; ++band) {
    surface->SetFillColor(band % 2 ? 200 : band % 3 + 1);
    surface->Bar(band * 80, band * 10, band * 80 + 79, 470 - band * 10);
  }
  std::vector<uint8_t> expected(static_cast<std::size_t>(kPixelCount) * 3);
  const auto expectShown = [&](const char* step) {
    surface->ToRgb(expected.data());
    EXPECT_EQ(window_->ReadBackFrame(), expected) << step;
  };
  window_->Present(*surface);
  expectShown("first frame");
  EXPECT_EQ(window_->FramesPresented(), 1u);

  surface->SetColor(2);
  surface->OutText(300, 100, "Gear 3");
  surface->SetFillColor(2);
  surface->Bar(10, 300, 12, 302);
  surface->PutPixel(639, 479, 2);
  window_->Present(*surface);
  expectShown("a few rows");
  EXPECT_EQ(window_->FramesPresented(), 2u);

  surface->Bar(10, 300, 12, 302);  // drawn again as it was
  window_->Present(*surface);
  EXPECT_EQ(window_->FramesPresented(), 2u) << "nothing changed: nothing presented";

  surface->SetPalette(200, {0, 63, 63});
  window_->Present(*surface);
  expectShown("a changed colour");
  EXPECT_EQ(window_->FramesPresented(), 3u);
}

// While nobody types, the wait for a key sleeps: no timer wakes it (a wait in steps of 100 ms
// would wake twenty times in these two seconds).
TEST_F(Win32Window, AnIdleWaitDoesNotWake) {
  WbWindowCounters before{}, after{};
  Later(1000ms, [&] { before = window_->Counters(); });
  Later(3000ms, [&] {
    after = window_->Counters();
    TypeKey(VK_ESCAPE);
    std::this_thread::sleep_for(300ms);
    TypeKey('Y');
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_LE(after.wakeUps - before.wakeUps, 3u);
  EXPECT_EQ(after.framesPresented, before.framesPresented);
}

// The mouse at points of the frame, as surface points: the left button's press (a click, the
// second of a double click) and the wheel, whose parts of a notch add up.
TEST_F(Win32Window, ClicksAndTheWheelArriveAsSurfacePoints) {
  const auto surface = std::make_unique<Surface>();
  surface->Open(15);
  window_->SurfaceOpened(15);
  window_->Present(*surface);
  const auto [width, height] = window_->WindowSize();
  const int scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
  const int left = (width - kScreenWidth * scale) / 2, top = (height - kScreenHeight * scale) / 2;
  const LPARAM point = MAKELPARAM(left + 100 * scale + scale - 1, top + 50 * scale);
  using Kind = PointerEvent::Kind;
  // The wheel's turn in 120ths of a notch, in the high word.
  const auto wheel = [](int delta) {
    return static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
  };
  const struct {
    UINT message;
    WPARAM wParam;
    std::optional<PointerEvent> event;  // nothing: no key at all
  } cases[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, PointerEvent{Kind::kClick, 100, 50, 0}},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, PointerEvent{Kind::kDoubleClick, 100, 50, 0}},
      {WM_MOUSEWHEEL, wheel(2 * WHEEL_DELTA), PointerEvent{Kind::kWheel, 0, 0, 2}},
      {WM_MOUSEWHEEL, wheel(-WHEEL_DELTA / 2), std::nullopt},
      {WM_MOUSEWHEEL, wheel(-WHEEL_DELTA / 2), PointerEvent{Kind::kWheel, 0, 0, -1}},
      {WM_MOUSEWHEEL, wheel(100 * WHEEL_DELTA), PointerEvent{Kind::kWheel, 0, 0, 20}},
  };
  for (const auto& c : cases) {
    PostMessageW(Window(), c.message, c.wParam, point);
    if (!c.event) {
      EXPECT_FALSE(window_->KeyAvailable());
      continue;
    }
    ASSERT_EQ(window_->WaitKey(), key::kPointer);
    EXPECT_EQ(window_->LastPointer(), c.event);
  }
}

TEST(Win32Keys, KeysMapToTheSdlWindowsCodes) {
  using win32::KeyCodeOfVirtualKey;
  const win32::Modifiers none{}, ctrl{true, false, false}, alt{false, false, true};
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_F1, none), key::kF1);
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_F10, none), key::kF10);
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_F11, none), 0);
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_NEXT, none), key::kPgDn);
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_INSERT, none), key::kIns);
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_UP, alt), key::kUp);
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_UP, ctrl), 0);
  EXPECT_EQ(KeyCodeOfVirtualKey('A', none), 0) << "letters come as typed text";
  // Shift with the cursor block's keys (extended keys) gives the shifted codes; the keypad's
  // (not extended) and other keys stay plain.
  const win32::Modifiers shift{false, true, false};
  const bool extended = true;
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_UP, shift, extended), key::kShiftUp);
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_LEFT, shift, extended), key::kShiftLeft);
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_NEXT, shift, extended), key::kShiftPgDn);
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_UP, shift, !extended), key::kUp);
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_HOME, shift, extended), key::kHome);
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_UP, none, extended), key::kUp);
  EXPECT_TRUE(win32::TogglesFullScreen(VK_RETURN, alt));
  EXPECT_FALSE(win32::TogglesFullScreen(VK_RETURN, none));
  EXPECT_EQ(win32::KeyCodeOfControlKey('Z', ctrl), key::kUndo);
  EXPECT_EQ(win32::KeyCodeOfControlKey('Y', ctrl), key::kRedo);
  EXPECT_EQ(win32::KeyCodeOfControlKey('Z', {true, true, false}), key::kRedo);
  EXPECT_EQ(win32::KeyCodeOfControlKey('Y', {true, true, false}), 0);
  EXPECT_EQ(win32::KeyCodeOfControlKey('Z', {true, false, true}), 0) << "AltGr is Ctrl+Alt";
}

TEST(Win32Keys, TypedTextInCodePage437) {
  win32::TypedText typed;
  EXPECT_EQ(typed.Take(L'a'), std::optional<KeyCode>('a'));
  EXPECT_EQ(typed.Take(0xE9), std::optional<KeyCode>(130));  // e acute
  EXPECT_EQ(typed.Take(0xB2), std::optional<KeyCode>(253));  // superscript two
  EXPECT_EQ(typed.Take(L'\r'), std::nullopt) << "Enter comes as its key";
  EXPECT_EQ(typed.Take(0x1A), std::nullopt) << "Ctrl+Z comes as its key";
  EXPECT_EQ(typed.Take(0x20AC), std::nullopt) << "the euro sign: none";
  EXPECT_EQ(typed.Take(0xD83D), std::nullopt);  // half of a character beyond the first plane
  EXPECT_EQ(typed.Take(0xDE00), std::nullopt) << "which the code page lacks";
  EXPECT_EQ(typed.Take(0xDE00), std::nullopt) << "a lone second half";
}

}  // namespace
}  // namespace wb
