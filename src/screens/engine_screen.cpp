#include "screens/engine_screen.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "model/power_curve.h"
#include "platform/surface.h"
#include "screens/editor_frame.h"
#include "shell/shell_state.h"
#include "shell/utilities.h"
#include "ui/field_editors.h"
#include "ui/layout.h"

namespace wb {
namespace {

// The graph: curve point i fills the 5-pixel column from 60 + 5i, value v sits at row 311 - v.
constexpr int kGraphLeft = 60;
constexpr int kGraphTop = 56;
constexpr int kGraphRight = 579;
constexpr int kGraphBottom = 311;
constexpr int kColumnWidth = 5;
constexpr int kGraphColour = 1;
constexpr int kCurveColour = 14;
constexpr int kMarkerColour = 7;

constexpr int kBoundsX = 60;
constexpr int kSectionY = 320;
constexpr int kFirstRowY = 336;
constexpr int kBoundsLabelWidth = 12;
constexpr int kSelectedX = 220;
constexpr int kSummaryX = 404;
constexpr int kSummaryValueX = 508;

struct BoundRow {
  std::string_view label;
  std::size_t offset;
  std::string_view editTitle;
};

// SelectedItem 1..4.
constexpr std::array<BoundRow, 4> kBoundRows = {{
    {"Idle", sim::kIdleRpm, "RPM (idle)"},
    {"Shift down", sim::kShiftDownRpm, "RPM (shift down)"},
    {"Shift up", sim::kShiftUpRpm, "RPM (shift up)"},
    {"Maximum", sim::kMaxRpm, "RPM (maximum)"},
}};
constexpr int16_t kBoundItemCount = static_cast<int16_t>(kBoundRows.size());

uint8_t CurveValue(int index) {
  return ReadSimByte(sim::kPowerCurve + static_cast<std::size_t>(index));
}

bool InCurveMode() {
  return Shell().selectedItem > kBoundItemCount;
}

bool AreaHeld() {
  const int16_t anchor = Shell().areaAnchor;
  return anchor >= kFirstCurveItem && anchor <= kLastCurveItem;
}

int ColumnLeft(int index) {
  return kGraphLeft + kColumnWidth * index;
}
int ValueRowY(int value) {
  return kGraphBottom - value;
}

// The held area: each of its points' columns from the row of its value down to the graph's
// bottom.
void DrawHeldArea(CurveRange range) {
  std::array<int16_t, kCurvePointCount * kColumnWidth> tops{};
  std::size_t pixel = 0;
  for (int i = range.first; i <= range.last; ++i) {
    for (int column = 0; column < kColumnWidth; ++column) {
      tops[pixel++] = static_cast<int16_t>(ValueRowY(CurveValue(i)));
    }
  }
  Screen().SetFillColor(kHighlightColour);
  Screen().BarOfColumns(ColumnLeft(range.first), std::span(tops).first(pixel), kGraphBottom);
}

void DrawSelectedParameter() {
  SectionHeading(kSelectedX, kSectionY, 20, "Selected Parameter");
  const int point = Shell().selectedItem - kFirstCurveItem;
  Surface& screen = Screen();
  screen.SetColor(kHighlightColour);
  screen.OutText(kSelectedX, kFirstRowY,
                 "Index " + FormatByte3(static_cast<uint8_t>(point)) + " (" +
                     FormatWord5(static_cast<uint16_t>(point * kRpmPerCurvePoint)) + "rpm)");
  screen.OutText(kSelectedX, kFirstRowY + kRowHeight, "Value " + FormatByte3(CurveValue(point)));
}

void DrawCurveLine() {
  Surface& screen = Screen();
  screen.SetColor(kCurveColour);
  screen.SetSolidLine();
  screen.MoveTo(ColumnLeft(0) + 2, ValueRowY(CurveValue(0)));
  for (int i = 1; i < kCurvePointCount; ++i) {
    screen.LineTo(ColumnLeft(i) + 2, ValueRowY(CurveValue(i)));
  }
}

// r rpm sits at the left edge of the column of point r / 128 + 1. Markers beyond the graph
// are drawn where they fall, not clipped to it.
void DrawRpmMarkers() {
  Surface& screen = Screen();
  screen.SetColor(kMarkerColour);
  screen.SetSolidLine();
  for (const BoundRow& row : kBoundRows) {
    const long double rpm = ReadSimWord(row.offset);
    const int x = kGraphLeft + kColumnWidth +
                  static_cast<int>(RoundHalfEven(rpm / kRpmPerCurvePoint * kColumnWidth));
    screen.Line(x, kGraphTop, x, kGraphBottom);
  }
}

void DrawPowerCurveGraph() {
  SectionHeading(kGraphLeft, 40, 65, "Power Curve");
  Surface& screen = Screen();
  screen.SetFillColor(kGraphColour);
  screen.Bar(kGraphLeft, kGraphTop, kGraphRight, kGraphBottom);
  if (const auto range = GetCurveSelection()) {
    DrawHeldArea(*range);
    DrawSelectedParameter();
  }
  DrawCurveLine();
  DrawRpmMarkers();
}

void DrawPowerSummary() {
  SectionHeading(kSummaryX, kSectionY, 22, "Power Summary");
  const PowerSummary summary = ComputePowerSummary();
  const std::array<std::pair<std::string_view, std::string>, 4> rows = {{
      {"Max. torque", FormatWord5(summary.maxTorque) + " Nm"},
      {"  ... at", FormatWord5(summary.maxTorqueRpm) + " rpm"},
      {"Max. power", FormatWord5(summary.maxPower) + " HP"},
      {"  ... at", FormatWord5(summary.maxPowerRpm) + " rpm"},
  }};
  Surface& screen = Screen();
  screen.SetColor(kTextColour);
  int y = kFirstRowY;
  for (const auto& [label, value] : rows) {
    screen.OutText(kSummaryX, y, label);
    screen.OutText(kSummaryValueX, y, value);
    y += kRowHeight;
  }
  screen.OutText(412, 376, "(approximate values)");
}

void DrawRpmBounds() {
  SectionHeading(kBoundsX, kSectionY, 17, "RPM Bounds");
  int y = kFirstRowY;
  uint16_t item = 1;
  for (const BoundRow& row : kBoundRows) {
    WordValueRow(kBoundsX, y, kBoundsLabelWidth, row.label, item++, row.offset);
    y += kRowHeight;
  }
}

void DrawBoundsHints() {
  HintSeparator(false);
  KeyHint(8, 40, kHintRowY, "Tab", "Edit curve");
  KeyHint(136, 168, kHintRowY, kUpDownKeys, "Select");
  KeyHint(232, 280, kHintRowY, "Enter", "Edit");
}

void DrawCurveHints() {
  const bool held = AreaHeld();
  HintSeparator(true);
  KeyHint(8, 40, kHintRowY, "Tab", "Edit bounds");
  KeyHint(144, 176, kHintRowY, kLeftRightKeys, "Select");
  KeyHint(240, 288, kHintRowY, "Enter", held ? "Release area selection" : "Hold area selection");
  KeyHint(8, 40, kUpperHintRowY, kUpDownKeys, "+/-1");
  KeyHint(88, 168, kUpperHintRowY, "PgUp/PgDn", "+/-10");
  KeyHint(224, 296, kUpperHintRowY, "Home/End", "+/-50");
  if (held) KeyHint(352, 416, kUpperHintRowY, "Ins/Del", "Stretch +/-20%");
}

// Up and Down in bounds mode wrap around the four rows.
bool MoveBoundCursor(int16_t step) {
  int16_t& item = Shell().selectedItem;
  item = static_cast<int16_t>(item + step);
  if (item < 1) item = kBoundItemCount;
  if (item > kBoundItemCount) item = 1;
  return false;
}

bool HandleBoundsKey(KeyCode key) {
  ShellState& shell = Shell();
  switch (key) {
    case key::kTab:
      shell.selectedItem = kFirstCurveItem;
      return true;
    case key::kUp:
      return MoveBoundCursor(-1);
    case key::kDown:
      return MoveBoundCursor(+1);
    case key::kEnter: {
      if (shell.selectedItem < 1) return false;
      const BoundRow& row = kBoundRows[static_cast<std::size_t>(shell.selectedItem - 1)];
      EditWordField(row.offset, row.editTitle);
      return true;
    }
    default:
      return false;
  }
}

// Left and Right wrap around the 104 points.
bool MoveCurveCursor(int16_t step) {
  int16_t& item = Shell().selectedItem;
  item = static_cast<int16_t>(item + step);
  if (item < kFirstCurveItem) item = kLastCurveItem;
  if (item > kLastCurveItem) item = kFirstCurveItem;
  return true;
}

bool HandleCurveKey(KeyCode key) {
  ShellState& shell = Shell();
  const auto selection = GetCurveSelection();
  if (!selection) return false;
  const auto [first, last] = *selection;
  switch (key) {
    case key::kTab:
      // The anchor stays, so a held area is still held on coming back.
      shell.selectedItem = 1;
      return true;
    case key::kLeft:
      return MoveCurveCursor(-1);
    case key::kRight:
      return MoveCurveCursor(+1);
    case key::kEnter:
      shell.areaAnchor = AreaHeld() ? 1 : shell.selectedItem;
      return true;
    case key::kUp:
      return RaiseCurveRange(first, last, 1);
    case key::kDown:
      return LowerCurveRange(first, last, 1);
    case key::kPgUp:
      return RaiseCurveRange(first, last, 10);
    case key::kPgDn:
      return LowerCurveRange(first, last, 10);
    case key::kHome:
      return RaiseCurveRange(first, last, 50);
    case key::kEnd:
      return LowerCurveRange(first, last, 50);
    case key::kIns:
      return StretchCurveRange(first, last, 1.2);
    case key::kDel:
      return StretchCurveRange(first, last, 0.8);
    default:
      return false;
  }
}

}  // namespace

void DrawEngineScreen(bool redraw) {
  ScreenNameStrip("Engine");
  if (redraw) DrawPowerCurveGraph();
  DrawPowerSummary();
  DrawRpmBounds();
  if (InCurveMode()) {
    DrawCurveHints();
  } else {
    DrawBoundsHints();
  }
  DrawTabBar();
}

bool HandleEngineKey(KeyCode key) {
  return InCurveMode() ? HandleCurveKey(key) : HandleBoundsKey(key);
}

}  // namespace wb
