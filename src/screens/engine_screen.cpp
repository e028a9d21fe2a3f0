#include "screens/engine_screen.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "model/power_curve.h"
#include "platform/column_graph.h"
#include "platform/font8x8.h"
#include "platform/surface.h"
#include "screens/editor_frame.h"
#include "screens/race_line.h"
#include "shell/fatal.h"
#include "shell/shell_state.h"
#include "shell/utilities.h"
#include "ui/field_editors.h"
#include "ui/layout.h"
#include "ui/rule_warnings.h"

namespace wb {
namespace {

// The graph: curve point i fills the 5-pixel column from 60 + 5i, value v sits at row 311 - v.
constexpr int kGraphLeft = kPowerCurveGraphArea.left;
constexpr int kGraphTop = kPowerCurveGraphArea.top;
constexpr int kGraphRight = kPowerCurveGraphArea.right;
constexpr int kGraphBottom = kPowerCurveGraphArea.bottom;
constexpr int kColumnWidth = 5;
constexpr int kGraphColour = kPowerCurveGraphArea.colour;
constexpr int kCurveColour = 14;
constexpr int kMarkerColour = 7;
constexpr int kClearedColour = 0;  // what the clear before a full draw leaves

constexpr int kBoundsX = 60;
constexpr int kSectionY = 320;
constexpr int kFirstRowY = 336;
constexpr int kBoundsLabelWidth = 12;
constexpr int kSelectedX = 220;
constexpr int kSummaryX = 404;
constexpr int kSummaryValueX = 508;
constexpr std::size_t kFigureCells = 5;  // a summary figure's digits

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

using CurveValues = std::array<uint8_t, kCurvePointCount>;

static_assert(sim::kPowerCurve + kCurvePointCount <= kSimDataSize);

CurveValues ReadCurve() {
  CurveValues values{};
  std::copy_n(SimData() + sim::kPowerCurve, kCurvePointCount, values.begin());
  return values;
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

int ValueRowY(const CurveValues& values, int index) {
  return ValueRowY(values[static_cast<std::size_t>(index)]);
}

// The x of the marker of each RPM bound: r rpm sits at the left edge of the column of point
// r / 128 + 1. Markers beyond the graph are drawn where they fall, not clipped to it.
using MarkerColumns = std::array<int, kBoundRows.size()>;

MarkerColumns ReadMarkerColumns() {
  MarkerColumns columns{};
  for (std::size_t i = 0; i < kBoundRows.size(); ++i) {
    const long double rpm = ReadSimWord(kBoundRows[i].offset);
    columns[i] = kGraphLeft + kColumnWidth +
                 static_cast<int>(RoundHalfEven(rpm / kRpmPerCurvePoint * kColumnWidth));
  }
  return columns;
}

// What the graph shows, so that a repaint in place redraws only the columns of the points
// whose value or highlight changed.
struct ShownGraph {
  bool drawn = false;
  CurveValues values{};
  std::optional<CurveRange> highlighted;
  MarkerColumns markers{};
};

ShownGraph& Shown() {
  static ShownGraph shown;
  return shown;
}

// Points first..last of the curve.
struct PointSpan {
  int first;
  int last;
};

int CurveX(int index) {
  return ColumnLeft(index) + 2;
}

// The graph's columns left..right in one pass: the background, the highlighted points'
// columns from the rows of their values down to the graph's bottom, over them the curve's
// segments from point segments.first to point segments.last, which must be all those that
// reach into the columns, and over everything the markers that fall in the columns.
void PaintGraphColumns(const CurveValues& values, const std::optional<CurveRange>& selection,
                       const MarkerColumns& markers, int left, int right, PointSpan segments) {
  ColumnGraph graph(kGraphTop, kGraphBottom, kGraphColour, kCurveColour);
  if (selection) {
    const int last = std::min<int>(selection->last, kCurvePointCount - 1);
    for (int i = std::max<int>(selection->first, 0); i <= last; ++i) {
      graph.SetBars(ColumnLeft(i), ColumnLeft(i) + kColumnWidth - 1, ValueRowY(values, i),
                    kHighlightColour);
    }
  }
  std::array<GraphPoint, kCurvePointCount> points{};
  for (int i = segments.first; i <= segments.last; ++i) {
    points[static_cast<std::size_t>(i)] = {CurveX(i), ValueRowY(values, i)};
  }
  graph.AddLine(
      std::span(points).subspan(static_cast<std::size_t>(segments.first),
                                static_cast<std::size_t>(segments.last - segments.first + 1)));
  for (const int x : markers) {
    if (x >= left && x <= right) graph.SetColumn(x, kMarkerColour);
  }
  Screen().PaintColumnGraph(graph, left, right);
}

// The markers beyond the graph's columns (the graph's pass paints those in them).
void DrawMarkersBesideGraph(const MarkerColumns& markers) {
  Surface& screen = Screen();
  screen.SetColor(kMarkerColour);
  screen.SetSolidLine();
  for (const int x : markers) {
    if (x < kGraphLeft || x > kGraphRight) screen.Line(x, kGraphTop, x, kGraphBottom);
  }
}

constexpr PointSpan kWholeCurve{0, kCurvePointCount - 1};

std::string SelectedIndexText(int point) {
  return "Index " + FormatByte3(static_cast<uint8_t>(point)) + " (" +
         FormatWord5(static_cast<uint16_t>(point * kRpmPerCurvePoint)) + "rpm)";
}
std::string SelectedValueText(uint8_t value) {
  return "Value " + FormatByte3(value);
}

// Puts back the cleared background under a text of `cells` cells, as a full draw has it.
void EraseText(int x, int y, std::size_t cells) {
  Surface& screen = Screen();
  screen.SetFillColor(kClearedColour);
  screen.Bar(x, y, x + kGlyphSize * static_cast<int>(cells) - 1, y + kGlyphSize - 1);
}

// Repainting in place, the texts' cells are cleared first (the texts keep their lengths).
void DrawSelectedParameter(const CurveValues& values, bool inPlace) {
  SectionHeading(kSelectedX, kSectionY, 20, "Selected Parameter");
  const int point = Shell().selectedItem - kFirstCurveItem;
  const std::array<std::string, 2> rows = {
      SelectedIndexText(point), SelectedValueText(values[static_cast<std::size_t>(point)])};
  Surface& screen = Screen();
  screen.SetColor(kHighlightColour);
  int y = kFirstRowY;
  for (const std::string& text : rows) {
    if (inPlace) EraseText(kSelectedX, y, text.size());
    screen.OutText(kSelectedX, y, text);
    y += kRowHeight;
  }
}

void DrawPowerCurveGraph() {
  SectionHeading(kGraphLeft, 40, 65, "Power Curve");
  const CurveValues values = ReadCurve();
  const std::optional<CurveRange> selection = GetCurveSelection();
  const MarkerColumns markers = ReadMarkerColumns();
  // The clear before this draw left the graph's area to it.
  PaintGraphColumns(values, selection, markers, kGraphLeft, kGraphRight, kWholeCurve);
  if (selection) DrawSelectedParameter(values, false);
  DrawMarkersBesideGraph(markers);
  Shown() = {true, values, selection, markers};
}

bool Highlighted(const std::optional<CurveRange>& range, int point) {
  return range && point >= range->first && point <= range->last;
}

// The points whose value or highlight differs from what the graph shows, or nothing.
std::optional<PointSpan> ChangedPoints(const CurveValues& values,
                                       const std::optional<CurveRange>& selection) {
  const ShownGraph& shown = Shown();
  std::optional<PointSpan> changed;
  for (int i = 0; i < kCurvePointCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (values[at] == shown.values[at] &&
        Highlighted(selection, i) == Highlighted(shown.highlighted, i)) {
      continue;
    }
    if (!changed) changed = PointSpan{i, i};
    changed->last = i;
  }
  return changed;
}

// Repaints the graph's columns from the segment before the first changed point to the one
// after the last, with the pass of a full draw over just those columns (background,
// highlight, every segment that reaches into them, the markers in them), so the pixels are
// the same; the columns beside them do not change.
void RepaintGraphPoints(const CurveValues& values, const std::optional<CurveRange>& selection,
                        PointSpan changed) {
  const int firstPoint = std::max(changed.first - 1, 0);
  const int lastPoint = std::min(changed.last + 1, kCurvePointCount - 1);
  const int left = changed.first == 0 ? kGraphLeft : CurveX(firstPoint);
  const int right = changed.last == kCurvePointCount - 1 ? kGraphRight : CurveX(lastPoint);
  // The segments that end at the first point and start at the last one reach in by a column.
  const PointSpan segments{std::max(firstPoint - 1, 0),
                           std::min(lastPoint + 1, kCurvePointCount - 1)};
  PaintGraphColumns(values, selection, Shown().markers, left, right, segments);
}

// Brings the graph and the selected parameter up to date with the car and the cursor, where
// a full draw left them. The RPM markers move only with a bound, whose edit draws in full.
void RepaintPowerCurveGraph() {
  ShownGraph& shown = Shown();
  const CurveValues values = ReadCurve();
  const std::optional<CurveRange> selection = GetCurveSelection();
  FatalCheck(shown.drawn && shown.markers == ReadMarkerColumns(),
             "The graph repaints in place only over a full draw with the same markers");
  FatalCheck(selection.has_value() == shown.highlighted.has_value(),
             "The graph repaints in place only within one mode");
  if (const auto changed = ChangedPoints(values, selection)) {
    RepaintGraphPoints(values, selection, *changed);
  }
  if (selection && (selection != shown.highlighted || values != shown.values)) {
    DrawSelectedParameter(values, true);
  }
  shown.values = values;
  shown.highlighted = selection;
}

// Repainting in place, the figures' cells are cleared first: a curve edit changes them.
void DrawPowerSummary(bool redraw) {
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
    if (!redraw) EraseText(kSummaryValueX, y, kFigureCells);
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
void MoveCurveCursor(int16_t step) {
  int16_t& item = Shell().selectedItem;
  item = static_cast<int16_t>(item + step);
  if (item < kFirstCurveItem) item = kLastCurveItem;
  if (item > kLastCurveItem) item = kFirstCurveItem;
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
    case key::kEnter:
      shell.areaAnchor = AreaHeld() ? 1 : shell.selectedItem;
      return true;
    // The rest changes only the graph, the selected parameter and the summary, which repaint
    // in place.
    case key::kLeft:
      MoveCurveCursor(-1);
      return false;
    case key::kRight:
      MoveCurveCursor(+1);
      return false;
    case key::kUp:
      RaiseCurveRange(first, last, 1);
      return false;
    case key::kDown:
      LowerCurveRange(first, last, 1);
      return false;
    case key::kPgUp:
      RaiseCurveRange(first, last, 10);
      return false;
    case key::kPgDn:
      LowerCurveRange(first, last, 10);
      return false;
    case key::kHome:
      RaiseCurveRange(first, last, 50);
      return false;
    case key::kEnd:
      LowerCurveRange(first, last, 50);
      return false;
    case key::kIns:
      StretchCurveRange(first, last, 1.2);
      return false;
    case key::kDel:
      StretchCurveRange(first, last, 0.8);
      return false;
    default:
      return false;
  }
}

}  // namespace

void DrawEngineScreen(bool redraw) {
  if (!redraw && InCurveMode()) {
    // On the curve only the graph, the selected parameter, the summary, the race figures and
    // the tab row's save hint change in place: the bound rows and the hints change with keys
    // that draw in full.
    RepaintPowerCurveGraph();
    DrawPowerSummary(false);
    DrawRaceLine(false);
    DrawTabBar();
    return;
  }
  ScreenNameStrip("Engine");
  if (redraw) {
    DrawPowerCurveGraph();
  } else {
    RepaintPowerCurveGraph();
  }
  DrawPowerSummary(redraw);
  DrawRaceLine(redraw);
  DrawRpmBounds();
  DrawRuleWarnings(FieldScreen::kEngine, kBoundsX, 392, 3, redraw);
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

std::optional<int16_t> EngineItemAt(int x, int y) {
  if (x >= kGraphLeft && x <= kGraphRight && y >= kGraphTop && y <= kGraphBottom) {
    const int point = std::min((x - kGraphLeft) / kColumnWidth, kCurvePointCount - 1);
    return static_cast<int16_t>(kFirstCurveItem + point);
  }
  constexpr int kRowRight = kBoundsX + kGlyphSize * (kBoundsLabelWidth + 5) + 2 - 1;
  const int row = (y - kFirstRowY) / kRowHeight;
  if (x < kBoundsX || x > kRowRight || y < kFirstRowY || row >= kBoundItemCount) {
    return std::nullopt;
  }
  return static_cast<int16_t>(row + 1);
}

}  // namespace wb
