// The graphics layer the start-up code talks to: detect the hardware, make the built-in
// 16-colour driver known, install the external 256-colour driver by name, open and close
// the surface, and the result code of the last operation with a text for it. The current
// Display decides what succeeds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wb {

enum GraphicsResult : int16_t {
  kGraphicsOk = 0,
  kGraphicsNotInitialised = -1,
  kGraphicsNotDetected = -2,
  kGraphicsDriverNotFound = -3,
  kGraphicsInvalidDriver = -4,
  kGraphicsInvalidMode = -10,
};

enum GraphicsDriver : int16_t {
  kDriverNone = -1,
  kDriverVga = 9,
  kDriverExternalFirst = 10,
};

inline constexpr int16_t kVgaHighMode = 2;  // 640x480, 16 colours
inline constexpr int16_t kSvga256Mode = 2;  // the external driver's 640x480, 256 colours
inline constexpr const char* kSvgaDriverName = "SVGA256";

struct DetectedGraphics {
  int16_t driver = kDriverNone;
  int16_t mode = 0;
};

DetectedGraphics DetectGraphics();
// Makes the built-in VGA driver known; returns a result code.
int16_t RegisterBuiltinVgaDriver();
// Installs an external driver by name; returns its driver number (or a negative result).
int16_t InstallExternalDriver(std::string_view name);
// Opens the surface; the result is read with TakeGraphicsResult.
void OpenGraphics(int16_t driver, int16_t mode, std::string_view driverPath);
// The result code of the last operation; reading it resets it to kGraphicsOk.
int16_t TakeGraphicsResult();
std::string GraphicsErrorText(int16_t result);
void CloseGraphics();

// How many times the built-in driver was registered in this run (for tests and checks).
int BuiltinDriverRegistrations();
void ResetGraphicsLayer();

}  // namespace wb
