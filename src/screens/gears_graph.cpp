// The Gears screen's two pictures: the RPM/velocity graph and the shift-knob picture. Both are
// drawn only on a full redraw.
#include <algorithm>
#include <cstddef>
#include <string>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "model/gear_model.h"
#include "platform/surface.h"
#include "platform/surface_view.h"
#include "screens/gears_screen.h"
#include "shell/utilities.h"
#include "ui/layout.h"

namespace wb {
namespace {

constexpr int kGraphLeft = kRpmVelocityGraphArea.left;
constexpr int kGraphTop = kRpmVelocityGraphArea.top;
constexpr int kGraphRight = kRpmVelocityGraphArea.right;
constexpr int kGraphBottom = kRpmVelocityGraphArea.bottom;
constexpr int kGraphColour = kRpmVelocityGraphArea.colour;
constexpr int kMessageColour = 2;
constexpr int kFirstGearColour = 10;
constexpr int kLastGearColour = 12;
constexpr int kGearColour = 15;

constexpr uint16_t kRpmPerPixel = 64;
// 208 rows of 64 rpm: a maximum at or above this would not fit the area.
constexpr uint16_t kGraphRpmLimit = 13312;
// The last speed inside the area, as an offset from its left edge.
constexpr int kLastSpeedColumn = kGraphRight - kGraphLeft;

constexpr int kKnobPictureSize = 80;
constexpr int kKnobAreaOffset = 16;

int RowOf(int height) {
  return kGraphBottom - height;
}
int HeightOf(uint16_t rpm) {
  return rpm / kRpmPerPixel;
}

// The bounds the graph can show: shift down <= shift up <= maximum, 0 < maximum < 13312.
bool GraphCanShow(uint16_t down, uint16_t up, uint16_t max) {
  return down <= up && up <= max && max > 0 && max < kGraphRpmLimit;
}

void DrawBoundLines(uint16_t down, uint16_t up, uint16_t max) {
  Surface& screen = Screen();
  screen.SetColor(kTextColour);
  screen.SetLinePattern(kDottedLine);
  for (const uint16_t rpm : {down, up, max}) {
    const int y = RowOf(HeightOf(rpm));
    screen.Line(kGraphLeft, y, kGraphRight, y);
  }
  screen.SetSolidLine();
}

void DrawRpmScale() {
  Surface& screen = Screen();
  screen.SetColor(kTextColour);
  screen.SetSolidLine();
  for (uint16_t rpm = 0; rpm <= 13000; rpm += 1000) {
    const int y = RowOf(HeightOf(rpm));
    screen.Line(kGraphRight + 1, y, kGraphRight + 6, y);
    screen.OutText(kGraphRight + 11, y - 3, FormatWord5(rpm));
  }
}

void DrawSpeedScale() {
  Surface& screen = Screen();
  for (uint16_t mph = 0; mph <= 250; mph += 50) {
    const int x = kGraphLeft + mph;
    screen.Line(x, kGraphBottom + 1, x, kGraphBottom + 4);
    screen.OutText(x - 36, kGraphBottom + 9, FormatWord5(mph));
  }
}

// A point of a gear line: mph to the right of the area's left edge, rpm / 64 up from its
// bottom. Speeds are whole 32-bit figures, so a gear faster than 65535 mph lies far right of
// the area instead of wrapping back into it.
struct GraphPoint {
  int speed = 0;
  int height = 0;
};

// A line that would end right of the area ends on its right edge, on the same slope.
GraphPoint ClippedEnd(GraphPoint end) {
  if (end.speed <= kLastSpeedColumn) return end;
  const long double f = static_cast<long double>(end.speed) / kLastSpeedColumn;
  return {kLastSpeedColumn, static_cast<int>(RoundHalfEven(end.height / f))};
}

int GearLineColour(std::size_t gear, std::size_t lastGear) {
  if (gear == 1) return kFirstGearColour;
  return gear == lastGear ? kLastGearColour : kGearColour;
}

void DrawDashedDrop(GraphPoint point) {
  Surface& screen = Screen();
  const int x = kGraphLeft + point.speed;
  screen.Line(x, RowOf(point.height), x, kGraphBottom);
}

// Gear 1 starts at the origin, the others at their speed at the shift-down rpm; each ends at
// its speed at the maximum rpm. Only the end is clipped: a start at 270 mph or more lies right
// of the area.
void DrawGearLine(std::size_t gear, std::size_t lastGear, uint16_t ratio, uint16_t down,
                  uint16_t max) {
  GraphPoint start;
  if (gear > 1) start = {static_cast<int>(GearSpeed(down, ratio)), HeightOf(down)};
  const GraphPoint end = ClippedEnd({static_cast<int>(GearSpeed(max, ratio)), HeightOf(max)});
  Surface& screen = Screen();
  screen.SetColor(kTextColour);
  screen.SetLinePattern(kDashedLine);
  DrawDashedDrop(start);
  DrawDashedDrop(end);
  screen.SetSolidLine();
  screen.SetColor(GearLineColour(gear, lastGear));
  screen.Line(kGraphLeft + start.speed, RowOf(start.height), kGraphLeft + end.speed,
              RowOf(end.height));
}

}  // namespace

void DrawRpmVelocityGraph(uint8_t gears) {
  SectionHeading(kGraphLeft, 40, 40, "RPM/Velocity Graph");
  Surface& screen = Screen();
  const uint16_t down = ReadSimWord(sim::kShiftDownRpm);
  const uint16_t up = ReadSimWord(sim::kShiftUpRpm);
  const uint16_t max = ReadSimWord(sim::kMaxRpm);
  if (!GraphCanShow(down, up, max)) {
    screen.SetColor(kMessageColour);
    screen.OutText(kGraphLeft, kGraphTop, "Cannot render the RPM/velocity graph:");
    screen.OutText(kGraphLeft, kGraphTop + kRowHeight, "Bad RPM and/or gear ratio values.");
    return;
  }
  DrawBoundLines(down, up, max);
  DrawRpmScale();
  DrawSpeedScale();
  // A count above 6 from a file draws the six gears the record has.
  const std::size_t lastGear = std::min<std::size_t>(gears, kMaxGearCount);
  for (std::size_t gear = 1; gear <= lastGear; ++gear) {
    const uint16_t ratio = GearRatioOf(gear);
    if (ratio > 0) DrawGearLine(gear, lastGear, ratio, down, max);
  }
}

void DrawKnobPicture(uint8_t lastGear, int x, int y) {
  SectionHeading(x, y, 10, "Knob Pos.");
  Surface& screen = Screen();
  screen.SetFillColor(kGraphColour);
  const int top = y + kKnobAreaOffset;
  screen.Bar(x, top, x + kKnobPictureSize - 1, top + kKnobPictureSize - 1);
  const std::size_t last = std::min<std::size_t>(lastGear, kMaxGearCount);
  // The labels are cut at the picture's edges: a position beyond it draws nothing outside it.
  SurfaceView picture(screen, x, top, kKnobPictureSize, kKnobPictureSize);
  for (std::size_t k = 0; k <= last; ++k) {
    picture.OutText(ReadSimWord(sim::KnobPosX(k)), ReadSimWord(sim::KnobPosY(k)), kHighlightColour,
                    gearLabels.substr(k, 1));
  }
}

}  // namespace wb
