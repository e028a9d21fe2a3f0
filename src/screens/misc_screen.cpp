#include "screens/misc_screen.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "cardata/sim_fields.h"
#include "model/misc_figures.h"
#include "platform/font8x8.h"
#include "platform/surface.h"
#include "screens/editor_frame.h"
#include "screens/race_line.h"
#include "shell/fatal.h"
#include "shell/shell_state.h"
#include "shell/utilities.h"
#include "ui/field_editors.h"
#include "ui/layout.h"

namespace wb {
namespace {

// Every wheel coordinate edited with Ins works in CAR1 units.
constexpr int16_t kCar1Scale = static_cast<int16_t>(kWheelUnitsPerCar1Unit);

enum class RowKind : uint8_t { kWord, kWheel, kColour };

struct MiscRow {
  int labelX = 0;
  int y = 0;
  int labelWidth = 0;
  std::string_view label;
  std::size_t offset = 0;
  RowKind kind = RowKind::kWord;
  std::string_view enterTitle;
  std::string_view insTitle;  // wheel rows only
  bool negated = false;       // wheel rows edited with the sign inverted
};

// The field's entry in the field table; an unknown name does not compile.
constexpr const SimFieldInfo& Field(std::string_view name) {
  for (const SimFieldInfo& field : kSimFields) {
    if (field.name == name) return field;
  }
  throw "no such field";
}

struct RowGroup {
  int labelX, firstY, labelWidth;
  RowKind kind;
  std::array<std::string_view, 5> fields;  // "" ends a shorter group
};

// Rows 1-9 and 22-28, each a field of the table; rows 10-21 are the wheel coordinates.
constexpr RowGroup kCorePhysics{
    60, 56, 18, RowKind::kWord, {"carMass", "brakingPower", "aeroResistance", "oversteering"}};
constexpr RowGroup kDimensions{
    60,
    144,
    18,
    RowKind::kWord,
    {"halfWidth", "carHeight", "halfLength", "collisionRadius", "onboardHeight"}};
constexpr RowGroup kGrip{
    60, 336, 18, RowKind::kWord, {"baseGrip", "gripAsphalt", "gripDirt", "gripIce", "gripGrass"}};
constexpr RowGroup kNeedles{
    60, 408, 20, RowKind::kColour, {"speedoNeedleColor", "tachoNeedleColor"}};
constexpr int kWheelLabelX = 164;
constexpr int kWheelFirstY = 212;
constexpr int kWheelLabelWidth = 5;

template <std::size_t N>
constexpr void AddGroup(std::array<MiscRow, N>& rows, std::size_t& next, const RowGroup& group) {
  int y = group.firstY;
  for (std::size_t i = 0; i < group.fields.size() && !group.fields[i].empty(); ++i) {
    const SimFieldInfo& field = Field(group.fields[i]);
    MiscRow& row = rows[next++];
    row.labelX = group.labelX;
    row.y = y;
    row.labelWidth = group.labelWidth;
    row.label = field.label;
    row.offset = field.offset;
    row.kind = group.kind;
    row.enterTitle = field.dialogTitle;
    y += kRowHeight;
  }
}

constexpr std::array<MiscRow, kMiscRowCount> MakeRows() {
  std::array<MiscRow, kMiscRowCount> rows{};
  std::size_t next = 0;
  AddGroup(rows, next, kCorePhysics);
  AddGroup(rows, next, kDimensions);
  int y = kWheelFirstY;
  for (const WheelCoordInfo& wheel : kWheelCoords) {
    rows[next++] = {kWheelLabelX,     y,
                    kWheelLabelWidth, std::string_view(&wheel.axis, 1),
                    wheel.offset,     RowKind::kWheel,
                    wheel.enterTitle, wheel.insTitle,
                    wheel.negated};
    y += kRowHeight;
  }
  AddGroup(rows, next, kGrip);
  AddGroup(rows, next, kNeedles);
  if (next != rows.size()) throw "the rows do not fill the table";
  return rows;
}

// Row r (1..28) is kRows[r - 1].
constexpr std::array<MiscRow, kMiscRowCount> kRows = MakeRows();

struct Section {
  int16_t firstRow;
  int16_t lastRow;
};
constexpr std::array<Section, 5> kSections = {{{1, 4}, {5, 9}, {10, 21}, {22, 26}, {27, 28}}};

struct Heading {
  int x, y, width;
  std::string_view text;
};
constexpr std::array<Heading, 9> kHeadings = {{
    {60, 40, 23, "Core Physics"},
    {384, 48, 24, "Real Specs Approximation"},
    {60, 128, 23, "Car Dimensions"},
    {400, 128, 22, "Car Dimensions Summary"},
    {60, 196, 23, "Wheel Coordinates"},
    {408, 196, 21, "Wheels Summary"},
    {60, 320, 23, "Grip"},
    {448, 320, 16, "Grip Summary"},
    {60, 392, 23, "Custom Mod Parameters(*)"},
}};

constexpr std::string_view kCar1Note = "(CAR1 related values)";

const MiscRow& SelectedRow() {
  const int16_t row = Shell().selectedItem;
  FatalCheck(row >= 1 && row <= kMiscRowCount, "Invalid misc row selection");
  return kRows[static_cast<std::size_t>(row - 1)];
}

bool WheelRowSelected() {
  const int16_t row = Shell().selectedItem;
  return row >= kFirstWheelRow && row <= kLastWheelRow;
}

void Write(int x, int y, std::string_view text) {
  Screen().OutText(x, y, text);
}

// Row `item` (1..28), in the highlight colour when it is the selected one.
void DrawRow(uint16_t item) {
  const MiscRow& row = kRows[item - 1u];
  if (row.kind == RowKind::kColour) {
    ByteValueRow(row.labelX, row.y, row.labelWidth, row.label, item, row.offset);
  } else {
    WordValueRow(row.labelX, row.y, row.labelWidth, row.label, item, row.offset);
  }
}

void DrawRows() {
  for (uint16_t item = 1; item <= kMiscRowCount; ++item) DrawRow(item);
  Screen().SetColor(kTextColour);
  for (std::size_t wheel = 0; wheel < kWheelCount; ++wheel) {
    Write(60, kWheelFirstY + 3 * kRowHeight * static_cast<int>(wheel),
          kWheelCoords[3 * wheel].wheel);
  }
}

void DrawRealSpecs() {
  Screen().SetColor(kTextColour);
  int y = 64;
  for (const RealSpecLine& line : ComputeRealSpecs()) {
    Write(384, y, line.label);
    Write(448, y, RealSpecText(line));
    y += kRowHeight;
  }
}

void DrawDimensionSummary() {
  const DimensionSummary summary = ComputeDimensionSummary();
  Screen().SetColor(kTextColour);
  Write(400, 144, "width");
  Write(464, 144, "height");
  Write(528, 144, "length");
  Write(408, 152, Car1Text(summary.width));
  Write(472, 152, Car1Text(summary.height));
  Write(536, 152, Car1Text(summary.length));
  Write(400, 168, kCar1Note);
}

void DrawWheelsSummary() {
  constexpr std::array<std::string_view, kWheelCount> kWheelLabels = {"FL", "FR", "RR", "RL"};
  constexpr std::array<int, 3> kAxisX = {456, 496, 552};
  const WheelsSummary summary = ComputeWheelsSummary();
  Screen().SetColor(kTextColour);
  Write(456, 212, "X");
  Write(504, 212, "Y");
  Write(552, 212, "Z");
  for (std::size_t wheel = 0; wheel < kWheelCount; ++wheel) {
    const int y = 220 + kRowHeight * static_cast<int>(wheel);
    Write(408, y, kWheelLabels[wheel]);
    for (std::size_t axis = 0; axis < kAxisX.size(); ++axis) {
      const Car1Coordinate& value = summary[wheel][axis];
      // A "-" entry starts one cell further left, so the numbers of a column line up.
      Write(kAxisX[axis] - (value.negative ? 8 : 0), y, Car1Text(value));
    }
  }
  Write(408, 260, kCar1Note);
}

void DrawWheelWarning() {
  if (WheelCoordsValid()) return;
  Surface& screen = Screen();
  screen.SetColor(kWarningColour);
  Write(258, 284, kInvalidWheelsText);
  screen.SetColor(kTextColour);
  Write(258, 292, "Tip: the sum of all X, Y and Z must be 0");
  Write(258, 300, "     to avoid car misbehaviour.");
}

void DrawGripSummary() {
  const GripSummary summary = ComputeGripSummary();
  Screen().SetColor(kTextColour);
  int y = 336;
  for (std::size_t i = 0; i < kGripSummaryLines; ++i) {
    Write(448, y, kGripSummaryLabels[i]);
    Write(536, y, FormatWord5(summary[i]));
    y += kRowHeight;
  }
}

void DrawHints() {
  HintSeparator(false);
  DrawTabBar();
  KeyHint(8, 40, kHintRowY, "Tab", "Cycle section");
  KeyHint(160, 224, kHintRowY, kAllArrowKeys, "Select");
  KeyHint(288, 336, kHintRowY, "Enter", "Edit");
  // Drawn in the background colour off the wheel rows, which also erases it in place.
  KeyHint(384, 416, kHintRowY, "Ins", "Edit CAR1 value", !WheelRowSelected());
}

bool NextSection() {
  int16_t& row = Shell().selectedItem;
  for (std::size_t i = 0; i < kSections.size(); ++i) {
    if (row >= kSections[i].firstRow && row <= kSections[i].lastRow) {
      row = kSections[(i + 1) % kSections.size()].firstRow;
      return false;
    }
  }
  FatalCheck(false, "Invalid misc row selection");
  return false;
}

// Up and Down wrap around the 28 rows.
bool MoveSelection(int16_t step) {
  StepSelectionWrapping(step, 1, kMiscRowCount);
  return false;
}

bool EditSelectedRow() {
  const MiscRow& row = SelectedRow();
  switch (row.kind) {
    case RowKind::kWord:
      EditWordField(row.offset, row.enterTitle);
      break;
    case RowKind::kWheel:
      EditSignedWordField(row.offset, row.enterTitle, row.negated, 0);
      break;
    case RowKind::kColour:
      EditColorField(row.offset, row.enterTitle);
      break;
  }
  return true;
}

bool EditSelectedInCar1Units() {
  if (!WheelRowSelected()) return false;
  const MiscRow& row = SelectedRow();
  EditSignedWordField(row.offset, row.insTitle, row.negated, kCar1Scale);
  return true;
}

// The row the last draw showed selected; 0 before the first.
int16_t drawnSelection = 0;

// A repaint in place after a cursor move: every text of the screen would be drawn over itself
// in the same pixels, so only the rows whose colour changes and the hints (the Ins hint shows
// on the wheel rows only) are drawn again. No two texts of the screen share a pixel, so the
// frame is the one a repaint of every text gives.
void RepaintSelection() {
  const int16_t selected = Shell().selectedItem;
  if (selected != drawnSelection) {
    for (const int16_t row : {drawnSelection, selected}) {
      if (row >= 1 && row <= kMiscRowCount) DrawRow(static_cast<uint16_t>(row));
    }
    drawnSelection = selected;
  }
  DrawHints();
}

}  // namespace

void DrawMiscScreen(bool redraw) {
  // The values do not change between full redraws (every key that edits one asks for one),
  // so the selection is all a repaint in place has to show.
  if (!redraw && drawnSelection >= 1 && drawnSelection <= kMiscRowCount) {
    RepaintSelection();
    return;
  }
  drawnSelection = Shell().selectedItem;
  ScreenNameStrip("Misc");
  for (const Heading& heading : kHeadings) {
    SectionHeading(heading.x, heading.y, heading.width, heading.text);
  }
  DrawRows();
  DrawRealSpecs();
  DrawDimensionSummary();
  DrawWheelsSummary();
  DrawWheelWarning();
  DrawGripSummary();
  DrawRaceLine(true);
  Screen().SetColor(kTextColour);
  Write(60, 432, "(*) No effect on stock game");
  DrawHints();
}

void ResetMiscScreenState() {
  drawnSelection = 0;
}

bool HandleMiscKey(KeyCode key) {
  switch (key) {
    case key::kTab:
      return NextSection();
    case key::kUp:
      return MoveSelection(-1);
    case key::kDown:
      return MoveSelection(+1);
    case key::kEnter:
      return EditSelectedRow();
    case key::kIns:
      return EditSelectedInCar1Units();
    default:
      return false;
  }
}

std::optional<int16_t> MiscRowAt(int x, int y) {
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const MiscRow& row = kRows[i];
    const int valueCells = row.kind == RowKind::kColour ? 3 : 5;
    const int right = row.labelX + kGlyphSize * (row.labelWidth + valueCells) + 2 - 1;
    if (x >= kCorePhysics.labelX && x <= right && y >= row.y && y < row.y + kRowHeight) {
      return static_cast<int16_t>(i + 1);
    }
  }
  return std::nullopt;
}

}  // namespace wb
