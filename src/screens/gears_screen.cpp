// The Gears screen's table, figures, hints and keys.
#include "screens/gears_screen.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "model/gear_model.h"
#include "platform/font8x8.h"
#include "platform/surface.h"
#include "screens/editor_frame.h"
#include "screens/race_line.h"
#include "shell/dialogs.h"
#include "shell/fatal.h"
#include "shell/shell_state.h"
#include "shell/utilities.h"
#include "ui/entry_boxes.h"
#include "ui/field_editors.h"
#include "ui/layout.h"
#include "ui/rule_warnings.h"

namespace wb {
namespace {

constexpr int kCountColour = 2;
constexpr int kUnusedColour = 4;

// The gear table: seven rows (neutral and gears 1..6) of three cells.
constexpr int kColumns = kGearTableColumns;
constexpr int kRows = static_cast<int>(sim::kGearRows);
constexpr int16_t kLastItem = kColumns * kRows;
constexpr int kTableHeadingY = 328;
constexpr int kFirstRowY = 344;
constexpr int kLabelX = 60;
constexpr std::array<int, kColumns> kCellX = {108, 164, 220};
constexpr int kBracketLeftX = 55;
constexpr int kBracketRightX = 264;
constexpr int kBracketBottom = 400;

// The velocity block: one column per RPM bound.
constexpr int kVelocityX = 356;
constexpr int kSpeedX = 396;
constexpr int kSpeedColumnWidth = 48;
constexpr std::array<int, kRpmBoundCount> kBoundValueX = {396, 444, 490, 540};
constexpr std::array<std::string_view, kRpmBoundCount> kBoundHeadings = {"rpmi@", "rpm-@", "rpm+@",
                                                                         "rpm!@"};

// The approximation column: a five-cell number with a point between its third and fourth
// cell, so that it reads as hundredths.
constexpr int kApproxX = 274;
constexpr int kApproxPointX = 294;

struct Cell {
  std::size_t row;
  std::size_t column;
};

Cell CursorCell() {
  const int item = Shell().selectedItem - 1;
  return {static_cast<std::size_t>(item / kColumns), static_cast<std::size_t>(item % kColumns)};
}

int16_t ItemOf(std::size_t row, std::size_t column) {
  return static_cast<int16_t>(kColumns * row + column + 1);
}

int RowY(std::size_t row) {
  return kFirstRowY + kRowHeight * static_cast<int>(row);
}

std::string_view Label(std::size_t row) {
  return gearLabels.substr(row, 1);
}

// The field of each column: where row k's word is, and the field whose dialog title (followed
// by the row label) names its edit box.
struct ColumnField {
  std::size_t (*offset)(std::size_t row);
  std::string_view field;
};
constexpr std::array<ColumnField, kColumns> kColumnFields = {{
    {sim::GearRatio, "gearRatio"},
    {sim::KnobPosX, "knobPosX"},
    {sim::KnobPosY, "knobPosY"},
}};

int Highlight(bool selected) {
  return selected ? kHighlightColour : kTextColour;
}

void DrawGearTable() {
  Surface& screen = Screen();
  screen.SetColor(kHighlightColour);
  screen.OutText(kLabelX, kTableHeadingY, "Gear");
  screen.OutText(kCellX[0], kTableHeadingY, "Ratio");
  screen.OutText(kCellX[1], kTableHeadingY, "Pos-X");
  screen.OutText(kCellX[2], kTableHeadingY, "Pos-Y");
  screen.SetSolidLine();
  screen.Line(kLabelX, 339, 259, 339);
  const int16_t selected = Shell().selectedItem;
  for (std::size_t row = 0; row < sim::kGearRows; ++row) {
    const int y = RowY(row);
    const bool cursorInRow = selected >= ItemOf(row, 0) && selected <= ItemOf(row, kColumns - 1);
    screen.SetColor(Highlight(cursorInRow));
    screen.OutText(kLabelX, y, Label(row));
    for (std::size_t column = 0; column < kColumns; ++column) {
      screen.SetColor(Highlight(selected == ItemOf(row, column)));
      screen.OutText(kCellX[column], y,
                     FormatWord5(ReadSimWord(kColumnFields[column].offset(row))));
    }
  }
}

// The stored count in decimal: the digit itself for 0..9, and a readable number for a larger
// count read from a file.
void DrawGearCount() {
  Surface& screen = Screen();
  screen.SetColor(kTextColour);
  screen.OutText(88, 408, "Number of gears:");
  screen.SetColor(kCountColour);
  screen.OutText(224, 408, std::to_string(GearCount()));
}

// Green beside the rows in use (neutral to the last gear), red beside the others.
void DrawBrackets() {
  const int lastInUse = RowY(GearsInUse()) + kRowHeight - 1;
  Surface& screen = Screen();
  screen.SetSolidLine();
  for (const int x : {kBracketLeftX, kBracketRightX}) {
    screen.SetColor(kCountColour);
    screen.Line(x, kFirstRowY, x, lastInUse);
    screen.SetColor(kUnusedColour);
    screen.Line(x, lastInUse + 1, x, kBracketBottom);
  }
}

void DrawVelocityHeadings() {
  Surface& screen = Screen();
  screen.SetColor(kHighlightColour);
  screen.OutText(kVelocityX, 320, "Velocities[mph]");
  screen.SetSolidLine();
  screen.Line(kVelocityX, 347, 579, 347);
  screen.OutText(kVelocityX, 336, "Gear");
  const std::array<uint16_t, kRpmBoundCount> bounds = RpmBounds();
  for (std::size_t j = 0; j < kRpmBoundCount; ++j) {
    screen.OutText(kSpeedX + kSpeedColumnWidth * static_cast<int>(j), kTableHeadingY,
                   kBoundHeadings[j]);
    screen.OutText(kBoundValueX[j], 336, FormatWord5(bounds[j]));
  }
}

void DrawApproxHeadings() {
  Surface& screen = Screen();
  screen.SetColor(kHighlightColour);
  screen.OutText(278, kTableHeadingY, "Approx.");
  screen.OutText(278, 336, "Ratio(*)");
  screen.SetSolidLine();
  screen.Line(278, 347, 338, 347);
  screen.SetColor(kTextColour);
  screen.OutText(278, 432, "(*) Direct Drive relation (128000 = 1:1)");
}

// Gears 1..n: label, approximate ratio and the speeds at the four bounds (none for a gear
// without a ratio).
void DrawGearFigures() {
  Surface& screen = Screen();
  screen.SetColor(kTextColour);
  for (std::size_t gear = 1; gear <= GearsInUse(); ++gear) {
    const int y = RowY(gear);
    screen.OutText(kVelocityX, y, Label(gear));
    screen.OutText(kApproxX, y, FormatWord5(ApproxRatio(GearRatioOf(gear))));
    screen.OutText(kApproxPointX, y + 1, ".");
    if (GearRatioOf(gear) == 0) continue;
    const std::array<GearSpeedReading, kRpmBoundCount> speeds = GearSpeedsAtBounds(gear);
    for (std::size_t j = 0; j < kRpmBoundCount; ++j) {
      screen.OutText(kSpeedX + kSpeedColumnWidth * static_cast<int>(j), y,
                     FormatGearSpeed5(speeds[j]));
    }
  }
}

void DrawGearsHints() {
  HintSeparator(false);
  KeyHint(8, 40, kHintRowY, "+/-", "Change #gears");
  KeyHint(160, 224, kHintRowY, std::string(kUpDownKeys) + "/" + std::string(kLeftRightKeys),
          "Select");
  KeyHint(288, 336, kHintRowY, "Enter", "Edit");
  KeyHint(384, 424, kHintRowY, "PgUp", "Adj Approx.");
  KeyHint(520, 560, kHintRowY, "PgDn", "Equalize");
}

// Up and Down walk the rows in use (neutral to the last gear) and wrap; Left and Right wrap
// within the row. A count above 6 from a file walks the six rows the table has.
bool MoveCursor(KeyCode key) {
  const auto [row, column] = CursorCell();
  const std::size_t lastRow = GearsInUse();
  std::size_t newRow = row;
  std::size_t newColumn = column;
  switch (key) {
    case key::kDown:
      newRow = row < lastRow ? row + 1 : 0;
      break;
    case key::kUp:
      newRow = row > 0 ? row - 1 : lastRow;
      break;
    case key::kLeft:
      newColumn = column > 0 ? column - 1 : kColumns - 1;
      break;
    case key::kRight:
      newColumn = column + 1 < kColumns ? column + 1 : 0;
      break;
    default:
      break;
  }
  Shell().selectedItem = ItemOf(newRow, newColumn);
  return false;
}

bool EditCursorCell() {
  const auto [row, column] = CursorCell();
  const ColumnField& field = kColumnFields[column];
  EditWordField(field.offset(row),
                std::string(SimField(field.field).dialogTitle) + std::string(Label(row)));
  return true;
}

bool EqualizeOnConfirm() {
  if (Confirm("Equalize Gear Ratios", "Proceed with changes?") && !EqualizeGearRatios()) {
    MessageBox("Error: Bad Data", "Cannot equalize gear ratios.");
  }
  return true;
}

bool AdjustApproxDivisor() {
  const uint16_t entered = NumberEntry(GearModel().approxDivisor, "Adjust Approximation Ratios");
  if (!SetApproxDivisor(entered)) MessageBox("Error: Bad Data", "Adjusted to default value.");
  return true;
}

}  // namespace

void DrawGearsScreen(bool redraw) {
  ScreenNameStrip("Gears");
  if (redraw) {
    DrawRpmVelocityGraph(GearCount());
    DrawKnobPicture(GearCount(), 444, 104);
  }
  DrawGearTable();
  DrawGearCount();
  DrawRuleWarnings(FieldScreen::kGears, 88, 416, 2, redraw);
  DrawBrackets();
  DrawVelocityHeadings();
  DrawApproxHeadings();
  DrawGearFigures();
  DrawRaceLine(redraw);
  DrawGearsHints();
  DrawTabBar();
}

bool HandleGearsKey(KeyCode key) {
  // The cursor can only be moved inside the table; anything else is a programming error.
  FatalCheck(Shell().selectedItem >= 1 && Shell().selectedItem <= kLastItem,
             "Gears cursor out of the table");
  switch (key) {
    case '+':
      return AddGear();
    case '-':
      return RemoveGear();
    case key::kDown:
    case key::kUp:
    case key::kLeft:
    case key::kRight:
      return MoveCursor(key);
    case key::kEnter:
      return EditCursorCell();
    case key::kPgDn:
      return EqualizeOnConfirm();
    case key::kPgUp:
      return AdjustApproxDivisor();
    default:
      return false;
  }
}

std::optional<GearTableCell> GearTableCellAt(int x, int y) {
  const int row = (y - kFirstRowY) / kRowHeight;
  if (y < kFirstRowY || row >= kRows || x < kLabelX) return std::nullopt;
  GearTableCell cell{static_cast<std::size_t>(row), std::nullopt};
  if (x < kCellX[0]) return cell;
  for (std::size_t column = 0; column < kColumns; ++column) {
    if (x >= kCellX[column] && x < kCellX[column] + kGlyphSize * 5) {
      cell.column = column;
      return cell;
    }
  }
  return std::nullopt;
}

}  // namespace wb
