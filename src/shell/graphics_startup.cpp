/*
 * Opens the graphics surface that the video setting asks for. A 256-colour start that fails is
 * reported on the console, and control then passes to the 16-colour start, whose own failures end
 * through FatalCheck. One flag, kept from one start to the next, records whether the built-in VGA
 * driver is registered. The result of opening a mode is checked before anything is drawn on it.
 */
#include "shell/graphics_startup.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "shell/fatal.h"

namespace wb {

// Entries 0..15 are the standard 16 colours but for entry 6, a grey instead of brown.
const std::array<Rgb6, 256> kPalette256 = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {40, 40, 40}, {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}, {63, 63, 63}, {55, 55, 55},
    {51, 51, 51}, {48, 48, 48}, {44, 44, 44}, {41, 41, 41}, {38, 38, 38}, {34, 34, 34},
    {31, 31, 31}, {28, 28, 28}, {24, 24, 24}, {21, 21, 21}, {18, 18, 18}, {14, 14, 14},
    {11, 11, 11}, {8, 8, 8},    {63, 54, 54}, {63, 46, 46}, {63, 39, 39}, {63, 31, 31},
    {63, 23, 23}, {63, 16, 16}, {63, 8, 8},   {63, 0, 0},   {57, 0, 0},   {51, 0, 0},
    {45, 0, 0},   {39, 0, 0},   {33, 0, 0},   {28, 0, 0},   {22, 0, 0},   {16, 0, 0},
    {63, 58, 54}, {63, 55, 48}, {63, 53, 43}, {63, 50, 37}, {63, 48, 32}, {63, 46, 26},
    {63, 43, 21}, {63, 41, 15}, {63, 39, 10}, {56, 34, 8},  {49, 30, 7},  {42, 25, 5},
    {36, 21, 4},  {29, 16, 2},  {22, 12, 1},  {16, 8, 0},   {63, 63, 54}, {63, 63, 46},
    {63, 63, 39}, {63, 63, 31}, {63, 62, 23}, {63, 61, 16}, {63, 61, 8},  {63, 61, 0},
    {57, 54, 0},  {51, 48, 0},  {45, 41, 0},  {39, 35, 0},  {33, 29, 0},  {27, 22, 0},
    {21, 16, 0},  {16, 10, 0},  {62, 63, 54}, {61, 63, 46}, {58, 63, 39}, {56, 63, 31},
    {52, 63, 23}, {49, 63, 16}, {45, 63, 8},  {40, 63, 0},  {36, 57, 0},  {32, 51, 0},
    {29, 45, 0},  {24, 39, 0},  {20, 33, 0},  {17, 28, 0},  {13, 22, 0},  {10, 16, 0},
    {54, 63, 54}, {39, 63, 39}, {36, 59, 36}, {33, 56, 33}, {30, 52, 30}, {28, 49, 27},
    {25, 46, 25}, {22, 42, 22}, {20, 39, 19}, {17, 36, 16}, {14, 32, 13}, {11, 29, 11},
    {9, 26, 8},   {6, 22, 5},   {3, 19, 2},   {1, 16, 0},   {54, 63, 63}, {46, 63, 63},
    {39, 63, 63}, {31, 63, 62}, {23, 63, 63}, {16, 63, 63}, {8, 63, 63},  {0, 63, 63},
    {0, 57, 57},  {0, 51, 51},  {0, 45, 45},  {0, 39, 39},  {0, 33, 33},  {0, 28, 28},
    {0, 22, 22},  {0, 16, 16},  {54, 59, 63}, {46, 56, 63}, {39, 53, 63}, {31, 50, 63},
    {23, 47, 63}, {16, 44, 63}, {0, 39, 63},  {0, 35, 57},  {0, 32, 52},  {0, 29, 47},
    {0, 25, 42},  {0, 22, 36},  {0, 19, 31},  {0, 15, 26},  {0, 12, 21},  {0, 9, 16},
    {54, 54, 63}, {46, 47, 63}, {39, 39, 63}, {31, 32, 63}, {23, 24, 63}, {16, 16, 63},
    {0, 1, 63},   {0, 0, 57},   {0, 0, 52},   {0, 0, 47},   {0, 0, 42},   {0, 0, 36},
    {0, 0, 31},   {0, 0, 26},   {0, 0, 21},   {0, 0, 16},   {60, 54, 63}, {57, 46, 63},
    {54, 39, 63}, {52, 31, 63}, {50, 23, 63}, {47, 16, 63}, {45, 8, 63},  {42, 0, 63},
    {38, 0, 57},  {32, 0, 51},  {29, 0, 45},  {24, 0, 39},  {20, 0, 33},  {17, 0, 28},
    {13, 0, 22},  {10, 0, 16},  {63, 54, 63}, {63, 46, 63}, {63, 39, 63}, {63, 31, 63},
    {63, 23, 63}, {63, 16, 63}, {63, 8, 63},  {56, 0, 57},  {51, 0, 51},  {46, 0, 46},
    {41, 0, 41},  {36, 0, 36},  {31, 0, 31},  {26, 0, 26},  {21, 0, 21},  {16, 0, 16},
    {63, 58, 55}, {60, 53, 49}, {57, 49, 43}, {54, 45, 38}, {51, 40, 32}, {48, 36, 27},
    {45, 32, 21}, {43, 28, 16}, {39, 25, 14}, {35, 23, 13}, {32, 21, 11}, {28, 19, 10},
    {24, 16, 8},  {21, 14, 7},  {17, 12, 5},  {14, 10, 4},  {63, 54, 51}, {62, 51, 46},
    {61, 48, 42}, {60, 45, 37}, {59, 42, 33}, {58, 39, 29}, {57, 37, 25}, {56, 35, 22},
    {54, 32, 19}, {53, 30, 16}, {50, 27, 13}, {48, 24, 11}, {45, 21, 9},  {42, 18, 7},
    {39, 15, 5},  {37, 12, 3},  {61, 48, 42}, {60, 47, 40}, {60, 46, 39}, {60, 45, 37},
    {59, 44, 36}, {59, 43, 34}, {59, 42, 33}, {58, 41, 32}, {58, 40, 30}, {58, 39, 29},
    {57, 38, 27}, {57, 37, 26}, {57, 37, 25}, {63, 39, 39}, {63, 37, 37}, {63, 36, 36},
    {63, 35, 35}, {63, 33, 33}, {63, 32, 32}, {63, 31, 31}, {54, 45, 38}, {52, 43, 35},
    {51, 41, 33}, {50, 39, 31}, {49, 37, 29}, {48, 36, 27}, {48, 48, 48}, {47, 47, 47},
    {46, 46, 46}, {45, 45, 45}, {44, 44, 44}, {63, 63, 63},
}};

namespace {

// Loads the palette and shows the progress of doing so, which is why it runs after the 256-colour
// mode is known to be open. The title, the text and the bar are all drawn in colour 7.
void ShowLoadingScreen() {
  Surface& s = Screen();
  s.SetColor(7);
  s.OutText(12, 1, "Wrenchbay");
  s.OutText(280, 232, "Loading...");
  s.Line(192, 247, 447, 247);
  // Palette index and bar column advance together: entry 0 adds a tick at x 192 and entry 255 one
  // at x 447, the two ends of the line drawn above. Each tick spans y 245 to 249, so the thin line
  // thickens from left to right as entries are loaded.
  for (int i = 0; i < 256; ++i) {
    s.SetPalette(i, kPalette256[static_cast<std::size_t>(i)]);
    s.Line(192 + i, 245, 192 + i, 249);
  }
  // Index 0 shows the same light grey as index 7, the background of every screen.
  s.SetPalette(0, Rgb6{42, 42, 42});
}

// Talks through the console, not the surface, because the 256-colour start has just failed and the
// 16-colour one has not begun. Reading a line holds the program here until the user has seen the
// text.
void WriteFallbackNotice() {
  Console& console = CurrentConsole();
  console.WriteLine("Could not initialize SVGA driver!");
  console.WriteLine("");
  console.WriteLine("TIP: Change configuration setting Video to VGA.");
  console.WriteLine("");
  console.WriteLine("Press Enter to continue using VGA driver temporarly.");
  console.ReadLine();
}

// Reports failure by returning false instead of through FatalCheck, so that the caller can still
// fall back to 16 colours.
bool Start256Colours() {
  const int16_t driver = InstallExternalDriver(kSvgaDriverName);
  // A negative driver number means the installation failed, so it must not reach OpenGraphics.
  if (driver < 0) return false;
  OpenGraphics(driver, kSvga256Mode, "");
  // An installed driver can still fail to open the mode, so this second check comes before the
  // loading screen draws.
  if (TakeGraphicsResult() != kGraphicsOk) return false;
  ShowLoadingScreen();
  return true;
}

void Start16Colours() {
  const DetectedGraphics detected = DetectGraphics();
  const int16_t detectResult = TakeGraphicsResult();
  // The result is held in a local because both the condition and the message need it. The message
  // is an ordinary argument, so it is built even when the check passes.
  FatalCheck(detectResult == kGraphicsOk,
             "Failed to register linked graphics driver: " + GraphicsErrorText(detectResult));
  FatalCheck(detected.driver == kDriverVga, "VGA mode not detected.");
  GraphicsStartupState& state = GraphicsStartup();
  // Skips the registration when an earlier start has already done it.
  if (!state.linkedDriverRegistered) {
    const int16_t result = RegisterBuiltinVgaDriver();
    FatalCheck(result >= 0,
               "Failed to register linked graphics driver: " + GraphicsErrorText(result));
    // Reached only when the check above did not throw, so a failed registration leaves the flag
    // false.
    state.linkedDriverRegistered = true;
  }
  OpenGraphics(kDriverVga, kVgaHighMode, "");
  const int16_t openResult = TakeGraphicsResult();
  FatalCheck(openResult == kGraphicsOk,
             "Could not initialize VGA driver: " + GraphicsErrorText(openResult));
}

}  // namespace

// The state is created on the first call and lives until the program ends, so the returned
// reference stays valid. A reset assigns into the same object rather than replacing it.
GraphicsStartupState& GraphicsStartup() {
  static GraphicsStartupState state;
  return state;
}

void ResetGraphicsStartupState() {
  GraphicsStartup() = GraphicsStartupState{};
}

void StartGraphics(std::string_view video) {
  if (video == "SVGA") {
    // On success the 16-colour start must be skipped, since the surface is already open.
    if (Start256Colours()) return;
    WriteFallbackNotice();
    // Makes Start16Colours register the built-in driver again after a failed 256-colour start,
    // even if an earlier start had registered it.
    GraphicsStartup().linkedDriverRegistered = false;
  }
  Start16Colours();
}

// Leaves the registration flag as it is, so a later 16-colour start does not register the driver a
// second time.
void StopGraphics() {
  CloseGraphics();
}

}  // namespace wb
