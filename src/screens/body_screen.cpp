/*
 * Draws the open car's body in two views, with a panel of figures beneath the side view, and turns
 * keys into changes to a wheel or the collision box. The shell's selected item, shared with other
 * screens, decides which of the two both drawing and keys act on, so each path goes through
 * BoxSelected before it takes the item for a wheel. Nothing is cached here: figures are read from
 * the car in memory at each draw, and a key handler's true result asks for the draw that shows the
 * change. The shape and its outline come from body_shape.
 */
#include "screens/body_screen.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "cardata/sim_fields.h"
#include "model/body_geometry.h"
#include "model/misc_figures.h"
#include "platform/surface_view.h"
#include "screens/body_shape.h"
#include "screens/editor_frame.h"
#include "shell/dialogs.h"
#include "shell/fatal.h"
#include "shell/shell_state.h"
#include "shell/utilities.h"
#include "ui/layout.h"

namespace wb {
namespace {

constexpr int kViewHeadingY = 16;
// The panel shares the side view's left edge and width, counted in cells of 8 pixels.
constexpr int kPanelX = kBodySideViewArea.left;
constexpr int kPanelCells = kSideViewWidth / 8;
constexpr int kSelectionHeadingY = 184;
constexpr int kColumnHeadY = 200;
constexpr int kFirstAxisY = 208;
constexpr int kAxisLabelX = kPanelX + 8;
constexpr int kStoredX = kPanelX + 24;  // 6 cells, right-aligned
constexpr int kCar1X = kPanelX + 72;    // 8 cells, right-aligned
constexpr int kDimensionsHeadingY = 248;
constexpr int kFirstDimensionY = 264;
constexpr int kDimensionLabelCells = 18;
constexpr int kUnitsNoteY = 312;
constexpr int kWarningY = 328;
constexpr int kStatusY = 416;  // two lines

// One car1 unit in stored wheel units: both the step of an unshifted move and the divisor in
// Car1UnitsText.
constexpr int16_t kStoredStep = static_cast<int16_t>(kWheelUnitsPerCar1Unit);

struct WheelNames {
  std::string_view heading;  // the panel's
  std::string_view where;    // in a message
};
// Indexed by Wheel, so the order must stay that of the enumerators and of selection items 1 to 4.
constexpr std::array<WheelNames, 4> kWheelNames = {{
    {"Front Left Wheel", "front left"},
    {"Front Right Wheel", "front right"},
    {"Rear Right Wheel", "rear right"},
    {"Rear Left Wheel", "rear left"},
}};

// The label the Misc screen gives the field at that offset; an unknown one does not compile.
constexpr std::string_view LabelOf(std::size_t offset) {
  for (const SimFieldInfo& field : kSimFields) {
    if (field.offset == offset) return field.label;
  }
  // A throw reached during constant evaluation is an error, which is what stops kDimensionRows
  // from compiling with an offset that kSimFields lacks.
  throw "no such field";
}

// The dimension rows, the box's four of them highlighted while it is selected.
struct DimensionRow {
  std::size_t offset;
  std::string_view label;
  bool partOfBox;
};
constexpr std::array<DimensionRow, 5> kDimensionRows = {{
    {sim::kHalfWidth, LabelOf(sim::kHalfWidth), true},
    {sim::kCarHeight, LabelOf(sim::kCarHeight), true},
    {sim::kHalfLength, LabelOf(sim::kHalfLength), true},
    {sim::kCollisionRadius, LabelOf(sim::kCollisionRadius), true},
    {sim::kOnboardHeight, LabelOf(sim::kOnboardHeight), false},
}};

bool BoxSelected() {
  const int16_t item = Shell().selectedItem;
  // Item 0 or anything above 5 is fatal here, before it could be cast to a Wheel and index past
  // kWheelNames.
  FatalCheck(item >= 1 && item <= kBodyBoxItem, "Invalid body selection");
  return item == kBodyBoxItem;
}

// Valid only while a wheel is selected: item 1 gives wheel 0 and item 4 wheel 3, but item 5, the
// box, would give a value with no entry in kWheelNames. Callers ask BoxSelected first.
Wheel SelectedWheel() {
  return static_cast<Wheel>(Shell().selectedItem - 1);
}

const WheelNames& NamesOf(Wheel wheel) {
  return kWheelNames[static_cast<std::size_t>(wheel)];
}

// A stored coordinate in car1 units, to two decimals (halves away from zero): "-36.02".
std::string Car1UnitsText(int16_t stored) {
  const int64_t scaled = int64_t{stored} * 100;
  // Adds half the divisor before dividing, with both sides doubled to stay in whole numbers.
  // Division truncates towards zero, so a negative value is negated first and rounds like its
  // positive twin. With 64 stored units to one, -2305 gives (461000 + 64) / 128 = 3602, hence
  // "-36.02".
  const int64_t hundredths = scaled >= 0 ? (2 * scaled + kStoredStep) / (2 * kStoredStep)
                                         : -((-2 * scaled + kStoredStep) / (2 * kStoredStep));
  const int64_t magnitude = std::abs(hundredths);
  const int64_t fraction = magnitude % 100;
  // The sign is written separately because the whole part loses it between -1 and 0: -32 gives -50
  // hundredths, whose whole part is plain 0, and the text must be "-0.50".
  std::string text = hundredths < 0 ? "-" : "";
  text.append(std::to_string(magnitude / 100));
  // Pads a one-digit fraction: 2 hundredths must read "0.02", not "0.2".
  text.append(fraction < 10 ? ".0" : ".");
  text.append(std::to_string(fraction));
  return text;
}

BodyScene SceneOfOpenCar() {
  BodyScene scene;
  // Points at the outline body_shape keeps, which exists even when no shape could be read, so the
  // views need no separate case here.
  scene.outline = body::OpenCarOutline();
  scene.car = CarBodyInMemory();
  if (BoxSelected()) {
    scene.boxSelected = true;
  } else {
    scene.selectedWheel = SelectedWheel();
  }
  return scene;
}

void DrawViews() {
  // Both views are drawn from this one scene, so they agree on the positions and the selection.
  const BodyScene scene = SceneOfOpenCar();
  SectionHeading(kBodyTopViewArea.left, kViewHeadingY, kTopViewWidth / 8, "From above");
  SectionHeading(kBodySideViewArea.left, kViewHeadingY, kSideViewWidth / 8, "From the left");
  SurfaceView top(Screen(), kBodyTopViewArea.left, kBodyTopViewArea.top, kTopViewWidth,
                  kTopViewHeight);
  DrawTopView(top, scene);
  SurfaceView side(Screen(), kBodySideViewArea.left, kBodySideViewArea.top, kSideViewWidth,
                   kSideViewHeight);
  DrawSideView(side, scene);
}

void Write(int x, int y, int colour, std::string_view text) {
  Surface& screen = Screen();
  screen.SetColor(colour);
  screen.OutText(x, y, text);
}

void DrawWheelRows(Wheel wheel) {
  SectionHeading(kPanelX, kSelectionHeadingY, kPanelCells, NamesOf(wheel).heading);
  Write(kStoredX, kColumnHeadY, kTextColour, "Stored");
  Write(kCar1X, kColumnHeadY, kTextColour, "    CAR1");
  const WheelPosition at = ReadWheel(wheel);
  // Same order as kAxes below, since one index picks both the letter and the value.
  const std::array<int16_t, 3> values = {at.x, at.y, at.z};
  constexpr std::array<std::string_view, 3> kAxes = {"X", "Y", "Z"};
  for (std::size_t axis = 0; axis < values.size(); ++axis) {
    const int y = kFirstAxisY + kRowHeight * static_cast<int>(axis);
    Write(kAxisLabelX, y, kTextColour, kAxes[axis]);
    // Six cells hold the longest 16-bit value, "-32768"; the converted column's eight hold
    // "-512.00".
    Write(kStoredX, y, kHighlightColour, PadLeft(std::to_string(values[axis]), 6));
    Write(kCar1X, y, kHighlightColour, PadLeft(Car1UnitsText(values[axis]), 8));
  }
}

// A range of car1 units, "-58 .. 58", built by appending (GCC 12 warns falsely about
// overlapping copies in "-" + text).
std::string RangeText(int64_t low, int64_t high) {
  std::string text = std::to_string(low);
  text.append(" .. ");
  text.append(std::to_string(high));
  return text;
}

// The box's ranges in car1 units.
void DrawBoxRows() {
  SectionHeading(kPanelX, kSelectionHeadingY, kPanelCells, "Collision Box");
  Write(kStoredX, kColumnHeadY, kTextColour, "CAR1 units");
  const BodyBox box = ReadBox();
  // X and Z reach equally far either side of zero, while Y starts at 0 and goes up to the height.
  // The half sizes are widened before the minus sign so that the negation is done in 64 bits.
  const std::array<std::string, 3> ranges = {RangeText(-int64_t{box.halfWidth}, box.halfWidth),
                                             RangeText(0, box.height),
                                             RangeText(-int64_t{box.halfLength}, box.halfLength)};
  constexpr std::array<std::string_view, 3> kAxes = {"X", "Y", "Z"};
  for (std::size_t axis = 0; axis < ranges.size(); ++axis) {
    const int y = kFirstAxisY + kRowHeight * static_cast<int>(axis);
    Write(kAxisLabelX, y, kTextColour, kAxes[axis]);
    Write(kStoredX, y, kHighlightColour, ranges[axis]);
  }
}

void DrawDimensions() {
  SectionHeading(kPanelX, kDimensionsHeadingY, kPanelCells, "Car Dimensions");
  int y = kFirstDimensionY;
  for (const DimensionRow& row : kDimensionRows) {
    // Item 0 is never the selection: the onboard height is not part of the box.
    WordValueRow(kPanelX, y, kDimensionLabelCells, row.label, row.partOfBox ? kBodyBoxItem : 0,
                 row.offset);
    y += kRowHeight;
  }
  Write(kPanelX, kUnitsNoteY, kTextColour, "(CAR1 units; wheels in 1/64 of one)");
}

void DrawNotes() {
  // Checked at each full draw, so the warning comes and goes with the edits.
  if (!WheelCoordsValid()) {
    Write(kPanelX, kWarningY, kWarningColour, kInvalidWheelsText);
  }
  // The status can be longer than the panel is wide, as it may carry a file error, so it is fitted
  // to two lines of the panel's width.
  const MessageLines status =
      FitMessage(body::ShapeStatusLine(), static_cast<std::size_t>(kPanelCells));
  Write(kPanelX, kStatusY, kTextColour, status.first);
  Write(kPanelX, kStatusY + kRowHeight, kTextColour, status.second);
}

void DrawHints() {
  const bool box = BoxSelected();
  HintSeparator(true);
  KeyHint(8, 40, kUpperHintRowY, "Tab", "Next wheel/box");
  KeyHint(168, 232, kUpperHintRowY, kAllArrowKeys, box ? "Size X/Z" : "Move X/Z");
  KeyHint(320, 400, kUpperHintRowY, "PgUp/PgDn", box ? "Height" : "Move Y");
  // Shift and M are offered for wheels alone: MoveSelection ignores Shift for the box, and
  // MirrorSelection does nothing with it.
  if (!box) {
    KeyHint(8, 56, kHintRowY, "Shift", "Steps of 1/64");
    KeyHint(168, 184, kHintRowY, "M", "Mirror");
  }
  KeyHint(320, 336, kHintRowY, "F", "Fit to car1");
  DrawTabBar();
}

// The arrow keys, PgUp and PgDn: across and up in the view from above, up in the other.
struct Step {
  int x = 0;
  int y = 0;
  int z = 0;
};
std::optional<Step> StepOf(KeyCode key) {
  // Shift is stripped so that shifted and plain keys give the same direction; HandleBodyKey works
  // out separately whether it was held.
  switch (WithoutShift(key)) {
    case key::kLeft:
      return Step{-1, 0, 0};
    case key::kRight:
      return Step{1, 0, 0};
    case key::kUp:
      return Step{0, 0, 1};
    case key::kDown:
      return Step{0, 0, -1};
    case key::kPgUp:
      return Step{0, 1, 0};
    case key::kPgDn:
      return Step{0, -1, 0};
    default:
      return std::nullopt;
  }
}

// A wheel moves by a car1 unit, or one stored unit with Shift; the box, whose fields are in
// car1 units, by one either way.
bool MoveSelection(const Step& step, bool shifted) {
  if (BoxSelected()) return ResizeBox(step.x, step.y, step.z);
  // The step holds only -1, 0 or 1 per axis, so this factor sets the distance: Left moves x by -64
  // stored units, or by -1 with Shift.
  const int unit = shifted ? 1 : kStoredStep;
  return MoveWheel(SelectedWheel(), step.x * unit, step.y * unit, step.z * unit);
}

bool MirrorSelection() {
  // The box test comes first and short-circuits, so SelectedWheel is not called for item 5.
  return !BoxSelected() && MirrorWheel(SelectedWheel());
}

// Without a shape nothing can be fitted: the box says why, and nothing changes.
bool FitSelection() {
  const shapes::Shape3D* shape = body::OpenCarShape();
  const bool box = BoxSelected();
  const std::string_view title = box ? "Fit Box" : "Fit Wheel";
  if (!shape) {
    MessageBox(title, "No body shape: " + body::ShapeProblem());
    // True although nothing changed, because the message box was drawn over the screen and a full
    // redraw is needed. The other two messages below return true likewise.
    return true;
  }
  if (box) {
    const std::optional<BodyBox> fitted = BoxOfShape(*shape);
    if (!fitted) {
      MessageBox(title, "car1 has no vertices.");
      return true;
    }
    return WriteBox(*fitted);
  }
  const Wheel wheel = SelectedWheel();
  // The wheel's present position is handed in along with the shape; the result is written back
  // whole.
  const std::optional<WheelPosition> fitted = WheelOfShape(*shape, wheel, ReadWheel(wheel));
  if (!fitted) {
    MessageBox(title, "car1 has no wheel at the " + std::string(NamesOf(wheel).where) + ".");
    return true;
  }
  return WriteWheel(wheel, *fitted);
}

}  // namespace

void DrawBodyScreen(bool redraw) {
  if (!redraw) return;
  ScreenNameStrip("Body");
  DrawViews();
  if (BoxSelected()) {
    DrawBoxRows();
  } else {
    DrawWheelRows(SelectedWheel());
  }
  DrawDimensions();
  DrawNotes();
  DrawHints();
}

bool HandleBodyKey(KeyCode key) {
  // Movement keys are taken first, with or without Shift. Any other key must match a case below
  // exactly, which is why the letters are listed in both cases.
  if (const std::optional<Step> step = StepOf(key)) {
    return MoveSelection(*step, WithoutShift(key) != key);
  }
  switch (key) {
    case key::kTab:
      // Wraps within 1 to 5, the range BoxSelected insists on.
      StepSelectionWrapping(1, 1, kBodyBoxItem);
      return true;
    case 'm':
    case 'M':
      return MirrorSelection();
    case 'f':
    case 'F':
      return FitSelection();
    default:
      return false;
  }
}

}  // namespace wb
