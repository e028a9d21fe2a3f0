// The program in a real SDL window, opened through the window module as the executable opens
// it: under a virtual X server when there is one, else on SDL's offscreen driver. Keys go
// through SDL's own event queue (this test and the module share the one SDL library) and the
// frame is read back from the window's renderer.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/program.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "platform/window_module.h"
#include "support/car_builder.h"
#include "support/temp_dir.h"
#include "window/display_sdl.h"
#include "window/window_fixture.h"

namespace wb {
namespace {

// Keys typed while the program waits, from SDL's timer thread (SDL_PushEvent is thread-safe).
Uint32 TypeEscLater(Uint32, void*) {
  PushKey(SDLK_ESCAPE);
  return 0;
}
Uint32 TypeYLater(Uint32, void*) {
  PushText("y");
  return 0;
}
Uint32 TypeNLater(Uint32, void*) {
  PushText("n");
  return 0;
}
// A signal sent to the process from outside while the program waits for a key.
Uint32 SignalLater(Uint32, void* signal) {
  kill(getpid(), *static_cast<int*>(signal));
  return 0;
}

TEST_F(Window, EscAndYThroughSdlEventsEndTheProgram) {
  PushKey(SDLK_DOWN);
  SDL_AddTimer(300, TypeEscLater, nullptr);
  SDL_AddTimer(900, TypeYLater, nullptr);
  EXPECT_EQ(RunProgram(), 0);
  const auto rgb = window_->ReadBackFrame();
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kPixelCount) * 3);
  const std::array<uint8_t, 3> white{255, 255, 255}, grey{170, 170, 170};
  EXPECT_EQ(PixelAt(rgb, 4, 100), white);    // the frame's left edge
  EXPECT_EQ(PixelAt(rgb, 100, 475), white);  // its bottom edge
  EXPECT_EQ(PixelAt(rgb, 50, 50), grey);     // the background
  EXPECT_EQ(PixelAt(rgb, 160, 200), white);  // the quit box's left edge
}

TEST_F(Window, ClosingTheWindowAsksTheQuitQuestion) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  PushText("n");
  PushKey(SDLK_ESCAPE);
  PushText("y");
  EXPECT_EQ(RunProgram(), 0);
  // The close asked the question that n answered: no key reached the Garage.
  EXPECT_EQ(LoopStats().screenKeys, 0);
}

TEST_F(Window, AltEnterIsTheWindowsOwnKey) {
  PushKey(SDLK_RETURN, KMOD_LALT);
  PushKey(SDLK_RETURN, KMOD_LALT);  // and back to a window
  PushKey(SDLK_DOWN);
  PushKey(SDLK_ESCAPE);
  PushText("y");
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(LoopStats().screenKeys, 1) << "only Down reached the Garage";
}

// The virtual screen is 1280 x 1024 with no panels: twice the frame fits, three times not.
TEST_F(Window, TheWindowOpensAtTheLargestWholeScaleThatFits) {
  PushKey(SDLK_ESCAPE);
  PushText("y");
  EXPECT_EQ(RunProgram(), 0);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  const int scale = std::min(usable.w / kScreenWidth, usable.h / kScreenHeight);
  EXPECT_EQ(window_->WindowSize(), std::make_pair(kScreenWidth * scale, kScreenHeight * scale));
}

TEST_F(Window, F11TogglesFullScreenAndReachesNoScreen) {
  PushKey(SDLK_F11);
  PushKey(SDLK_DOWN);
  PushKey(SDLK_ESCAPE);
  PushText("y");
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(window_->IsFullScreen());
  EXPECT_EQ(LoopStats().screenKeys, 1) << "only Down reached the Garage";
  PushKey(SDLK_F11);
  PushKey(SDLK_ESCAPE);
  PushText("y");
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_FALSE(window_->IsFullScreen());
}

// The title follows each batch of keys the program has handled; the quit comes later, from
// the timer, so that the keys before it are one batch drawn before it.
TEST_F(Window, TheTitleNamesTheOpenCarAndMarksItsChanges) {
  test::WriteCar(dir.Path(), "B1B2", test::CarFileBuilder().LongName("Caf\x82 Racer"));
  PushKey(SDLK_RETURN);
  PushKey(SDLK_TAB);
  PushKey(SDLK_UP);
  SDL_AddTimer(300, TypeEscLater, nullptr);
  SDL_AddTimer(600, TypeYLater, nullptr);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(window_->WindowTitle(), "*B1B2 Caf\xC3\xA9 Racer - Wrenchbay 3.4.3");
  // Ctrl+Z undoes the change, and the mark goes.
  PushKey(SDLK_RETURN);
  PushKey(SDLK_TAB);
  PushKey(SDLK_UP);
  PushKey(SDLK_z, KMOD_LCTRL);
  SDL_AddTimer(300, TypeEscLater, nullptr);
  SDL_AddTimer(600, TypeYLater, nullptr);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(window_->WindowTitle(), "B1B2 Caf\xC3\xA9 Racer - Wrenchbay 3.4.3");
}

TEST_F(Window, SigintAsksTheQuitQuestion) {
  static int signal = SIGINT;
  SDL_AddTimer(300, SignalLater, &signal);
  SDL_AddTimer(900, TypeNLater, nullptr);
  SDL_AddTimer(1200, TypeEscLater, nullptr);
  SDL_AddTimer(1500, TypeYLater, nullptr);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(LoopStats().screenKeys, 0) << "n answered the question that Ctrl+C asked";
}

// The wait for a key wakes on SIGTERM: the program ends at once and keeps the unsaved edit.
TEST_F(Window, SigtermEndsTheWaitAndKeepsTheUnsavedCar) {
  test::WriteCar(dir.Path(), "B1B2", test::CarFileBuilder().LongName("Kept"));
  PushKey(SDLK_RETURN);
  PushKey(SDLK_TAB);
  PushKey(SDLK_UP);
  static int signal = SIGTERM;
  SDL_AddTimer(300, SignalLater, &signal);
  const Uint32 start = SDL_GetTicks();
  EXPECT_EQ(RunProgram(), 128 + SIGTERM);
  EXPECT_LT(SDL_GetTicks() - start, 2000u);
  EXPECT_TRUE(std::filesystem::exists(dir / ".CARB1B2.RES.RECOVER"));
}

// Idle, the wait sleeps: it wakes for the few events of the window's start and for the
// signal, not in steps to look for one (ten times a second), and the signal ends it at once.
TEST_F(Window, AnIdleWaitSleepsUntilASignalWakesIt) {
  static std::atomic<Uint32> sentAt = 0;
  const auto hangUpLater = [](Uint32, void*) -> Uint32 {
    sentAt = SDL_GetTicks();
    kill(getpid(), SIGHUP);
    return 0;
  };
  SDL_AddTimer(1000, hangUpLater, nullptr);
  EXPECT_EQ(RunProgram(), 128 + SIGHUP);
  EXPECT_LT(SDL_GetTicks() - sentAt, 500u);
  EXPECT_LE(window_->Counters().wakeUps, 4u);
}

// The frame read back from the window against the surface's own conversion to RGB, after a
// first present, a few changed rows, a changed colour and presents that changed nothing.
TEST_F(Window, EveryPresentShowsTheSurfaceExactly) {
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
  surface->OutText(300, 100, "Gear 3");  // rows 100..107
  surface->SetFillColor(2);
  surface->Bar(10, 300, 12, 302);  // and three rows far below, on colour 1
  window_->Present(*surface);
  expectShown("a few rows");
  EXPECT_EQ(window_->FramesPresented(), 2u);

  // Only the columns drawn on are converted: areas at both ends of the same rows, and ones
  // that start and end on either side of the 16-pixel blocks the conversion works in.
  surface->SetColor(200);
  surface->OutText(1, 200, "L");
  surface->OutText(628, 203, "R");
  surface->SetFillColor(1);
  surface->Bar(15, 220, 16, 221);
  surface->Bar(47, 222, 48, 400);
  surface->PutPixel(639, 479, 2);
  window_->Present(*surface);
  expectShown("columns at the ends and across blocks");
  EXPECT_EQ(window_->FramesPresented(), 3u);

  surface->SetFillColor(2);
  window_->Present(*surface);
  surface->Bar(10, 300, 12, 302);  // drawn again as it was
  window_->Present(*surface);
  EXPECT_EQ(window_->FramesPresented(), 3u) << "nothing changed: nothing presented";

  surface->SetPalette(200, {0, 63, 63});
  window_->Present(*surface);
  expectShown("a changed colour");
  EXPECT_EQ(window_->FramesPresented(), 4u);
  surface->SetPalette(200, {0, 63, 63});  // set as it was
  window_->Present(*surface);
  EXPECT_EQ(window_->FramesPresented(), 4u);
}

// On the 16-colour surface index 0 shows the background colour: setting it changes every row
// that shows index 0.
TEST_F(Window, TheBackgroundColourReachesEveryRow) {
  const auto surface = std::make_unique<Surface>();
  surface->Open(15);
  window_->SurfaceOpened(15);
  surface->SetFillColor(14);
  surface->Bar(0, 0, 639, 9);
  window_->Present(*surface);
  surface->SetBackgroundColor(1);
  window_->Present(*surface);
  std::vector<uint8_t> expected(static_cast<std::size_t>(kPixelCount) * 3);
  surface->ToRgb(expected.data());
  const std::vector<uint8_t> shown = window_->ReadBackFrame();
  EXPECT_EQ(shown, expected);
  ASSERT_EQ(shown.size(), expected.size());
  EXPECT_EQ(PixelAt(shown, 320, 479), (std::array<uint8_t, 3>{0, 0, 170}));
}

// The executable turns these reasons into its exit code 69 (tests/cli).
TEST(WindowModule, AModuleThatCannotLoadIsNamedInTheReason) {
  test::TempDir dir;
  std::ofstream(dir / "wrenchbay-window.so") << "not a module";
  for (const std::filesystem::path& module :
       {dir / "missing" / "wrenchbay-window.so", dir / "wrenchbay-window.so"}) {
    WindowRequest request = TestWindowRequest();
    request.modulePath = module.string();
    std::string error;
    EXPECT_EQ(OpenWindow(request, &error), nullptr);
    EXPECT_NE(error.find(module.string()), std::string::npos) << error;
  }
}

TEST(WindowModule, TheModuleIsLookedForBesideTheExecutableThenWhereItWasInstalled) {
  const std::filesystem::path beside =
      std::filesystem::canonical("/proc/self/exe").parent_path() / kWindowModuleName;
  EXPECT_EQ(std::filesystem::path(WindowModuleBesideExecutable()), beside);
  const std::vector<std::string> candidates = WindowModuleCandidates();
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(std::filesystem::path(candidates[0]), beside);
  // The install's library folder, from the executable's folder and under the build's prefix.
  for (const std::filesystem::path installed : {candidates[1], candidates[2]}) {
    EXPECT_TRUE(installed.is_absolute()) << installed;
    EXPECT_EQ(installed.parent_path().filename(), "wrenchbay");
    EXPECT_EQ(installed.filename(), kWindowModuleName);
  }
  const std::filesystem::path fromTheExecutable =
      std::filesystem::path(candidates[1]).lexically_relative(beside.parent_path().parent_path());
  EXPECT_EQ(fromTheExecutable.begin()->string(), "lib") << "beside the executable's own folder";
}

TEST(SdlKeys, ExtendedKeysAndKeypadMapToScanCodes) {
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_F1, 0), key::kF1);
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_F10, 0), key::kF10);
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_PAGEDOWN, 0), key::kPgDn);
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_KP_8, 0), key::kUp);
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_KP_8, KMOD_NUM), 0);  // a digit, typed as text
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_KP_ENTER, 0), key::kEnter);
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_a, 0), 0);  // letters come as text
}

TEST(SdlKeys, ShiftWithACursorKeyHasItsOwnCode) {
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_UP, KMOD_LSHIFT), key::kShiftUp);
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_DOWN, KMOD_RSHIFT), key::kShiftDown);
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_LEFT, KMOD_LSHIFT | KMOD_NUM), key::kShiftLeft);
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_RIGHT, KMOD_LSHIFT), key::kShiftRight);
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_PAGEUP, KMOD_LSHIFT), key::kShiftPgUp);
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_PAGEDOWN, KMOD_LSHIFT), key::kShiftPgDn);
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_HOME, KMOD_LSHIFT), key::kHome) << "only the stepping keys";
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_KP_8, KMOD_LSHIFT), key::kUp) << "the keypad stays as it was";
  EXPECT_EQ(KeyCodeOfSdlKey(SDLK_UP, 0), key::kUp);
}

TEST(SdlKeys, UndoAndRedoWithControl) {
  const struct {
    SDL_Keycode sym;
    uint16_t mod;
    KeyCode code;
  } cases[] = {
      {SDLK_z, KMOD_LCTRL, key::kUndo},      {SDLK_z, KMOD_RCTRL, key::kUndo},
      {SDLK_y, KMOD_LCTRL, key::kRedo},      {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, key::kRedo},
      {SDLK_y, KMOD_LCTRL | KMOD_LSHIFT, 0}, {SDLK_z, KMOD_NONE, 0},  // a letter, typed as text
      {SDLK_z, KMOD_LCTRL | KMOD_LALT, 0},   {SDLK_x, KMOD_LCTRL, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyCodeOfControlKey(c.sym, c.mod), c.code) << c.sym << " " << c.mod;
  }
}

TEST(SdlKeys, TextFromTheKeyboardLayoutInCodePage437) {
  EXPECT_EQ(KeyCodesOfText("a"), std::vector<KeyCode>{'a'});
  EXPECT_EQ(KeyCodesOfText("\xC3\xA9"), std::vector<KeyCode>{130});  // e acute
  // Signs on the keycaps of European layouts: the superscript two of the AZERTY top-left
  // key, the degree, plus-minus and division signs, a middle dot and the no-break space.
  EXPECT_EQ(KeyCodesOfText("\xC2\xB2\xC2\xB0\xC2\xB1\xC3\xB7\xC2\xB7\xC2\xA0"),
            (std::vector<KeyCode>{253, 248, 241, 246, 250, 255}));
  EXPECT_EQ(KeyCodesOfText("z\xC3\xBC"), (std::vector<KeyCode>{'z', 129}));
  EXPECT_TRUE(KeyCodesOfText("\xE2\x82\xAC").empty());  // the euro sign: none
}

}  // namespace
}  // namespace wb
