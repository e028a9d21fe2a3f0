#include "screens/editor_frame.h"

#include <array>
#include <string>
#include <string_view>

#include "cardata/car_image.h"
#include "garage/car_sets.h"
#include "garage/garage_screen.h"
#include "platform/font8x8.h"
#include "platform/surface.h"
#include "shell/dialogs.h"
#include "shell/screen.h"
#include "shell/settings.h"
#include "shell/shell_state.h"
#include "ui/layout.h"

namespace wb {
namespace {

struct Tab {
  std::string_view keyName;
  int keyX;
  std::string_view screenName;
  int screenX;
  int16_t viewMode;
};

// Seven tabs fit before the save hint with one blank cell between a tab and the next.
constexpr std::array<Tab, 7> kTabs = {{
    {"F1", 8, "Garage", 32, kGarageView},
    {"F2", 88, "Engine", 112, kEngineView},
    {"F3", 168, "Gears", 192, kGearsView},
    {"F4", 240, "Misc", 264, kMiscView},
    {"F5", 304, "Text", 328, kTextView},
    {"F6", 368, "GFX", 392, kGfxView},
    {"F7", 424, "Body", 448, kBodyView},
}};

// A tab's function key: F1 for the first screen, and so on, as the keys switch them.
KeyCode TabKey(const Tab& tab) {
  return static_cast<KeyCode>(key::kF1 + (tab.viewMode - kGarageView));
}

constexpr int kTitleBarLeft = 300;
constexpr int kTitleBarRight = 339;
constexpr int kTitleTextX = 304;
constexpr int kTitleTop = 1;
constexpr int kTitleBottom = 8;
constexpr int kSaveKeyX = 488;
constexpr int kSaveTextX = 520;

// The base name of the car being edited.
std::string OpenCarBaseName() {
  return CarList().Row(CurrentCarIndex()).base;
}

bool ReturnToGarage() {
  if (!Car().modifiedFlag || Confirm("Returning to Garage", "Changes will be lost. Proceed?")) {
    SwitchScreen(kGarageView);
    // Back on the car that was edited, as the lists were not read again meanwhile.
    Shell().selectedItem = CurrentCarIndex();
  }
  return true;
}

bool SwitchEditorScreen(int16_t viewMode) {
  // Screens still to come are left out rather than switched to.
  if (!HasScreen(viewMode)) return false;
  return SwitchScreen(viewMode);
}

bool SaveOpenCar() {
  const std::string base = OpenCarBaseName();
  if (!Confirm("Confirmation of Save Operation",
               "Are you sure you want to save \"" + base + "\"?")) {
    return true;
  }
  // A file of the same name in other letters that came meanwhile could be taken for it.
  if (const FileStatus one = CheckSingleResourceFile(base, CurrentSettings().carsDir); !one) {
    MessageBox("Error: Save Car " + base, one.message);
    return true;
  }
  const std::string path = CurrentSettings().carsDir + "CAR" + base + ".RES";
  // Another program's change to the file is not overwritten without a word.
  if (CarFileChangedOnDisk(path) &&
      !Confirm("Info: Car File Changed",
               "The car file was changed outside the editor. Overwrite?")) {
    return true;
  }
  const CarFileResult result = SaveCarFile(path);
  // A failed save keeps the car in memory and marked modified, so nothing is lost. The
  // saver's message goes on the message line, where it fits inside the box.
  if (!result) {
    MessageBox("Error: Save Car " + base, result.message);
    return true;
  }
  ListSavedLongName();
  return true;
}

}  // namespace

void DrawEditorTitle() {
  Surface& screen = Screen();
  screen.SetFillColor(kBackgroundColour);
  screen.Bar(kTitleBarLeft, kTitleTop, kTitleBarRight, kTitleBottom);
  screen.SetColor(kHighlightColour);
  screen.OutText(kTitleTextX, kTitleTop, OpenCarBaseName());
}

void DrawTabBar() {
  Surface& screen = Screen();
  const int16_t viewMode = Shell().viewMode;
  for (const Tab& tab : kTabs) {
    screen.SetColor(kKeyNameColour);
    screen.OutText(tab.keyX, kBottomRowY, tab.keyName);
    screen.SetColor(tab.viewMode == viewMode ? kHighlightColour : kTextColour);
    screen.OutText(tab.screenX, kBottomRowY, tab.screenName);
  }
  if (Car().modifiedFlag) KeyHint(kSaveKeyX, kSaveTextX, kBottomRowY, "F10", "Save");
  EscQuitHint();
}

bool HandleEditorFunctionKey(KeyCode key) {
  switch (key) {
    case key::kF1:
      return ReturnToGarage();
    case key::kF2:
    case key::kF3:
    case key::kF4:
    case key::kF5:
    case key::kF6:
    case key::kF7:
      return SwitchEditorScreen(static_cast<int16_t>(key - key::kF1 + kGarageView));
    case key::kF10:
      return SaveOpenCar();
    default:  // F8 and F9 have no use on the editor screens.
      return false;
  }
}

std::optional<KeyCode> TabKeyAt(int x, int y) {
  if (y < kBottomRowY || y >= kBottomRowY + kGlyphSize) return std::nullopt;
  for (const Tab& tab : kTabs) {
    const int right = tab.screenX + kGlyphSize * static_cast<int>(tab.screenName.size()) - 1;
    if (x >= tab.keyX && x <= right) return TabKey(tab);
  }
  return std::nullopt;
}

}  // namespace wb
