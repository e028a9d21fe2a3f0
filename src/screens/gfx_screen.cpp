#include "screens/gfx_screen.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "cardata/sim_fields.h"
#include "model/gfx_gauges.h"
#include "model/needle_calibration.h"
#include "platform/surface.h"
#include "platform/surface_view.h"
#include "screens/editor_frame.h"
#include "screens/gfx_dashboard.h"
#include "screens/gfx_screen_parts.h"
#include "shell/fatal.h"
#include "shell/shell_state.h"
#include "ui/field_editors.h"
#include "ui/layout.h"
#include "ui/rule_warnings.h"

namespace wb {
namespace gfx {
namespace {

// The X and Y of the 31 steering wheel entries, and of the speedometer's three digits.
constexpr int16_t kSteeringParams = 2 * sim::kSteeringDotCount;
constexpr int16_t kDigitParams = 6;

}  // namespace

Object CurrentObject() {
  const int16_t object = Shell().selectedItem;
  FatalCheck(object >= 1 && object <= kObjectCount, "Invalid item selection");
  return static_cast<Object>(object);
}

const NeedleGauge& GaugeOf(Object object) {
  return object == Object::kRevMeter ? kRevMeterGauge : kSpeedoGauge;
}

bool HasNeedles(Object object) {
  return object == Object::kRevMeter || (object == Object::kSpeedometer && SpeedoIsAnalog());
}

void ClampParam() {
  const Object object = CurrentObject();
  int16_t& param = Param();
  if (object == Object::kSteeringWheel) {
    param = std::clamp<int16_t>(param, 1, kSteeringParams);
  } else if (!HasNeedles(object)) {
    param = std::clamp<int16_t>(param, 1, kDigitParams);
  } else if (!SelectsCenter()) {
    // With no positions at all this selects the centre Y.
    param = std::min<int16_t>(param, static_cast<int16_t>(2 * UsablePositions(GaugeOf(object))));
  }
}

}  // namespace gfx

namespace {

using gfx::CurrentObject;
using gfx::Object;
using gfx::Param;

using gfx::kPreviewBottom;
using gfx::kPreviewLeft;
using gfx::kPreviewRight;
using gfx::kPreviewTop;
constexpr int kPreviewColour = kGfxPreviewArea.colour;

// Up and Down stop moving the selection here, whatever the object.
constexpr int16_t kParamLimit = 256;

// Where the line that says what the preview shows goes, and the cells it may take.
constexpr int kStatusX = kPreviewLeft;
constexpr int kStatusY = 264;
constexpr std::size_t kStatusCells = 59;

// The car's dashboard picture, or the plain area (painted already after a clear).
void DrawPreviewArea(bool cleared) {
  Surface& screen = Screen();
  if (gfx::PictureShown()) {
    SurfaceView preview = gfx::Preview();
    gfx::PaintPictureInto(preview);
  } else if (!cleared) {
    screen.SetFillColor(kPreviewColour);
    screen.Bar(kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom);
  }
  // The bar's last row is covered again, which leaves a 320 x 200 area.
  screen.SetColor(kBackgroundColour);
  screen.SetSolidLine();
  screen.Line(kPreviewLeft, kPreviewBottom, kPreviewRight, kPreviewBottom);
}

// A line too long for its cells keeps its start, which names the file and the pass.
std::string CutToCells(std::string text, std::size_t cells) {
  if (text.size() <= cells) return text;
  return text.substr(0, cells - 3) + "...";
}

void DrawPictureStatus() {
  Surface& screen = Screen();
  screen.SetColor(kTextColour);
  screen.OutText(kStatusX, kStatusY, CutToCells(gfx::PictureStatusLine(), kStatusCells));
}

void DrawObjectPart(Object object) {
  gfx::ClampParam();
  switch (object) {
    case Object::kSteeringWheel:
      gfx::DrawSteeringWheelDots();
      break;
    case Object::kSpeedometer:
      if (SpeedoIsAnalog()) {
        gfx::DrawAnalogSpeedometer();
      } else {
        gfx::DrawDigitalSpeedometer();
      }
      break;
    case Object::kRevMeter:
      gfx::DrawRevMeter();
      break;
  }
}

// The keys of the current object: the needle count keys wherever they change a count the user
// can see (an analog speedometer, and always the rev meter), the conversion on the
// speedometer.
void DrawObjectHints(Object object) {
  if (object == Object::kSteeringWheel) {
    HintSeparator(false);
    return;
  }
  HintSeparator(true);
  if (object == Object::kSpeedometer) {
    KeyHint(144, 222, kUpperHintRowY, "PgUp/PgDn", "Convert Analog/Digital");
  }
  if (gfx::HasNeedles(object)) {
    KeyHint(8, 40, kUpperHintRowY, "+/-", "Change #pos");
    KeyHint(416, 432, kUpperHintRowY, "C", "Calibrate");
  }
}

void DrawHints(Object object) {
  KeyHint(8, 40, kHintRowY, "Tab", "Cycle objects");
  DrawObjectHints(object);
  KeyHint(160, 192, kHintRowY, kUpDownKeys, "Select");
  KeyHint(256, 288, kHintRowY, kLeftRightKeys, "Coordinate");
  KeyHint(384, 432, kHintRowY, "Enter", "Edit");
  KeyHint(480, 496, kHintRowY, "B", "Picture");
}

// The position count Up, Down and "-" depend on (objects 2 and 3).
uint8_t CountOf(Object object) {
  return PositionCount(gfx::GaugeOf(object));
}

bool MoveUp(Object object) {
  if (object != Object::kSteeringWheel && CountOf(object) < 1) return false;
  const bool moves = Param() < kParamLimit;
  if (moves) Param() = static_cast<int16_t>(Param() + 2);
  return object != Object::kSteeringWheel || moves;
}

// Below entry 0 lie the centre parameters (-1, 0); the draw brings the steering wheel and the
// digital speedometer, which have no centre, back to their first entry.
bool MoveDown(Object object) {
  if (object != Object::kSteeringWheel && CountOf(object) < 1) return false;
  Param() = Param() > 0 ? static_cast<int16_t>(Param() - 2) : gfx::kCenterXParam;
  return true;
}

// Left and Right only switch between the X and the Y of one entry (or of the centre).
bool MoveLeft() {
  if (Param() >= 0 && !gfx::SelectsX()) Param() = static_cast<int16_t>(Param() - 1);
  return false;
}

bool MoveRight() {
  if (Param() < kParamLimit && gfx::SelectsX()) Param() = static_cast<int16_t>(Param() + 1);
  return false;
}

bool AddPosition(Object object) {
  if (object == Object::kSteeringWheel) return false;
  return AddNeedlePosition(gfx::GaugeOf(object));
}

bool RemovePosition(Object object) {
  if (object == Object::kSteeringWheel) return false;
  if (!RemoveNeedlePosition(gfx::GaugeOf(object))) return false;
  if (CountOf(object) == 0) Param() = gfx::kCenterXParam;
  return true;
}

// The table of (X, Y) pairs an object's entries are kept in.
struct PositionTable {
  std::size_t offset;
  std::size_t entries;
};

PositionTable TableOf(Object object) {
  switch (object) {
    case Object::kSteeringWheel:
      return {sim::kSteeringDots, sim::kSteeringDotCount};
    case Object::kSpeedometer:
      return {sim::kSpeedoPos, sim::kSpeedoPositions};
    case Object::kRevMeter:
      break;
  }
  return {sim::kRevMeterPos, sim::kRevMeterPositions};
}

// The X or Y byte a parameter of 1 or more selects in the object's table.
std::size_t SelectedByte(Object object) {
  const PositionTable table = TableOf(object);
  const auto index = static_cast<std::size_t>(Param() - 1);
  FatalCheck(index < 2 * table.entries, "Invalid parameter selection");
  return table.offset + index;
}

// C: the needle positions laid out on the gauge's arc; true when any changed.
bool Calibrate(Object object) {
  return gfx::HasNeedles(object) && CalibrateNeedles(gfx::GaugeOf(object));
}

void EditSelectedParameter(Object object) {
  if (!gfx::SelectsCenter()) {
    EditByteField(SelectedByte(object),
                  gfx::SelectsX() ? "Position Coordinate X" : "Position Coordinate Y");
    return;
  }
  if (object == Object::kSteeringWheel) return;  // it has no centre
  const NeedleGauge& gauge = gfx::GaugeOf(object);
  if (Param() == gfx::kCenterXParam) {
    EditWordField(gauge.centerX, "Center Coordinate X");
  } else {
    EditWordField(gauge.centerY, "Center Coordinate Y");
  }
}

}  // namespace

void DrawGfxScreen(bool redraw) {
  const Object object = CurrentObject();
  ScreenNameStrip("GFX");
  DrawPreviewArea(redraw);
  DrawPictureStatus();
  DrawObjectPart(object);
  DrawRuleWarnings(FieldScreen::kGfx, 160, 384, 2, redraw);
  DrawTabBar();
  DrawHints(object);
}

bool HandleGfxKey(KeyCode key) {
  // Keys typed ahead are handled before the next draw; each acts on the selection the screen
  // would show, so that Enter never edits a byte outside the object's table.
  gfx::ClampParam();
  const Object object = CurrentObject();
  switch (key) {
    case key::kTab:
      Shell().selectedItem = static_cast<int16_t>(Shell().selectedItem % gfx::kObjectCount + 1);
      return true;
    case key::kEnter:
      EditSelectedParameter(object);
      return true;
    case key::kUp:
      return MoveUp(object);
    case key::kDown:
      return MoveDown(object);
    case key::kLeft:
      return MoveLeft();
    case key::kRight:
      return MoveRight();
    case '-':
      return RemovePosition(object);
    case '+':
      return AddPosition(object);
    case key::kPgUp:
      if (object != Object::kSpeedometer) return false;
      ConvertSpeedoToDigital();
      return true;
    case key::kPgDn:
      return object == Object::kSpeedometer && ConvertSpeedoToAnalog();
    case 'b':
    case 'B':
      gfx::TogglePicture();
      return true;
    case 'c':
    case 'C':
      return Calibrate(object);
    default:
      return false;
  }
}

}  // namespace wb
