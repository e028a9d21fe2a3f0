/*
 * Looks up a screen's draw and key routines by view mode in one constant table, which both lookups
 * below share, so a mode has a screen exactly when the table has an entry for it.
 */
#include "app/screen_table.h"

#include <array>

#include "garage/garage_screen.h"
#include "screens/body_screen.h"
#include "screens/config_screen.h"
#include "screens/engine_screen.h"
#include "screens/gears_screen.h"
#include "screens/gfx_screen.h"
#include "screens/misc_screen.h"
#include "screens/text_screen.h"

namespace wb {
namespace {

// Screens whose draw routine takes no redraw flag draw the same either way.
template <void (*Draw)()>
void DrawAlways(bool) {
  // The routine is a template argument, so each instantiation is a plain function with the bool
  // parameter a table entry's draw routine takes.
  Draw();
}

// Adding a screen is one entry here.
constexpr std::array kScreens = {
    ScreenRoutines{kGarageView, DrawGarage, HandleGarageKey},
    ScreenRoutines{kEngineView, DrawEngineScreen, HandleEngineKey, kPowerCurveGraphArea,
                   BarInside::kLeftToTheDraw},
    ScreenRoutines{kGearsView, DrawGearsScreen, HandleGearsKey, kRpmVelocityGraphArea},
    ScreenRoutines{kMiscView, DrawMiscScreen, HandleMiscKey},
    ScreenRoutines{kTextView, DrawAlways<DrawTextScreen>, HandleTextKey},
    ScreenRoutines{kGfxView, DrawGfxScreen, HandleGfxKey, kGfxPreviewArea},
    ScreenRoutines{kBodyView, DrawBodyScreen, HandleBodyKey, kBodyTopViewArea, BarInside::kPainted,
                   true},
    ScreenRoutines{kConfigView, DrawAlways<DrawConfigScreen>, HandleConfigKey},
};

}  // namespace

const ScreenRoutines* FindScreen(int16_t viewMode) {
  for (const ScreenRoutines& screen : kScreens) {
    // The first match wins: a second entry with the same mode would never be reached.
    if (screen.viewMode == viewMode) return &screen;
  }
  // Callers must test for null before using the result, which otherwise points into the table and
  // stays valid for the whole run.
  return nullptr;
}

bool HasScreen(int16_t viewMode) {
  return FindScreen(viewMode) != nullptr;
}

}  // namespace wb
