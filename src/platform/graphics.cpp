/*
 * Keeps one shared record of registered drivers and the last result code, and checks it against
 * the current Display before a surface may open. A driver must be made known before OpenGraphics
 * accepts it. OpenGraphics returns nothing, so its outcome is fetched afterwards with
 * TakeGraphicsResult.
 */
#include "platform/graphics.h"

#include "platform/keyboard.h"
#include "platform/surface.h"

namespace wb {
namespace {

struct GraphicsLayer {
  int16_t lastResult = kGraphicsOk;
  bool builtinRegistered = false;
  int builtinRegistrations = 0;
  bool externalInstalled = false;
};

GraphicsLayer& Layer() {
  static GraphicsLayer layer;
  return layer;
}

}  // namespace

void ResetGraphicsLayer() {
  Layer() = GraphicsLayer{};
}

int BuiltinDriverRegistrations() {
  return Layer().builtinRegistrations;
}

// Only a failure is stored here; on success a result code not yet taken stays as it was.
DetectedGraphics DetectGraphics() {
  if (!CurrentDisplay().HasGraphics()) {
    Layer().lastResult = kGraphicsNotDetected;
    return {kDriverNone, 0};
  }
  return {kDriverVga, kVgaHighMode};
}

int16_t RegisterBuiltinVgaDriver() {
  GraphicsLayer& layer = Layer();
  layer.builtinRegistered = true;
  ++layer.builtinRegistrations;
  return kGraphicsOk;
}

// The name must match exactly, case included. A refusal is told only by the return value and
// leaves the stored result alone.
int16_t InstallExternalDriver(std::string_view name) {
  if (name != kSvgaDriverName) return kGraphicsInvalidDriver;
  Layer().externalInstalled = true;
  return kDriverExternalFirst;
}

void OpenGraphics(int16_t driver, int16_t mode, std::string_view /*driverPath*/) {
  GraphicsLayer& layer = Layer();
  Display& display = CurrentDisplay();
  if (!display.HasGraphics()) {
    layer.lastResult = kGraphicsNotDetected;
    return;
  }
  // Both modes have the number 2, so the driver decides: 9 gives colours 0 to 15, 10 gives 0 to
  // 255.
  int maxColor = 0;
  if (driver == kDriverVga && mode == kVgaHighMode) {
    if (!layer.builtinRegistered) {
      layer.lastResult = kGraphicsInvalidDriver;
      return;
    }
    maxColor = 15;
  } else if (driver == kDriverExternalFirst && mode == kSvga256Mode && layer.externalInstalled) {
    if (!display.Offers256Colours()) {
      layer.lastResult = kGraphicsDriverNotFound;
      return;
    }
    maxColor = 255;
  } else {
    layer.lastResult = kGraphicsInvalidMode;
    return;
  }
  Screen().Open(maxColor);
  display.SurfaceOpened(maxColor);
  layer.lastResult = kGraphicsOk;
}

int16_t TakeGraphicsResult() {
  const int16_t result = Layer().lastResult;
  Layer().lastResult = kGraphicsOk;
  return result;
}

std::string GraphicsErrorText(int16_t result) {
  switch (result) {
    case kGraphicsOk:
      return "No error";
    case kGraphicsNotInitialised:
      return "Graphics not initialized";
    case kGraphicsNotDetected:
      return "Graphics hardware not detected";
    case kGraphicsDriverNotFound:
      return "Device driver file not found (SVGA256)";
    case kGraphicsInvalidDriver:
      return "Invalid device driver file";
    case kGraphicsInvalidMode:
      return "Invalid graphics mode for selected driver";
    default:
      return "Graphics error (" + std::to_string(result) + ")";
  }
}

// The Display hears of a close only if a surface was open, so a repeated call is harmless. The
// external driver must be installed again before the next opening, while the built-in registration
// lasts.
void CloseGraphics() {
  if (Screen().IsOpen()) {
    Screen().Close();
    CurrentDisplay().SurfaceClosed();
  }
  Layer().externalInstalled = false;
}

}  // namespace wb
