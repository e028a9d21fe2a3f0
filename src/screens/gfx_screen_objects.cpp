// The GFX screen's three object parts: the preview of every position of the object on the
// 320 x 200 area, the panel of the selected parameter and the object's notes.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "model/gfx_gauges.h"
#include "model/needle_calibration.h"
#include "platform/surface.h"
#include "screens/gfx_dashboard.h"
#include "screens/gfx_screen_parts.h"
#include "shell/utilities.h"
#include "ui/dashboard_preview.h"
#include "ui/layout.h"

namespace wb::gfx {
namespace {

constexpr int kHeadingX = 160;
constexpr int kHeadingY = 40;
constexpr int kHeadingWidth = 40;
constexpr int kNotesY = 280;

constexpr int kPanelX = 236;
constexpr int kPanelHeadY = 320;
constexpr int kPanelTitleY = 328;
constexpr int kPanelWidth = 23;
constexpr int kPanelLineY = 344;
constexpr int kIndexX = 244;
constexpr int kEntryXX = 296;
constexpr int kEntryYX = 336;
constexpr int kCountY = 360;
constexpr int kCountX = 396;

constexpr int kCountColour = 2;

// The notes every needle gauge shows, and the speedometer's one more.
constexpr std::string_view kDashboardNote = "- All positions relative to dashboard \"INS2\"";
constexpr std::string_view kCenterNote = "- Edit center coordinates selecting below index \"0\"";
constexpr std::array<std::string_view, 3> kSpeedoNotes = {
    kDashboardNote, kCenterNote, "- Disable speedometer by set center to x=255,y=255"};

// A point of the preview, in the game screen's coordinates (ui/dashboard_preview.h places
// the car's positions: the gauges' from the picture's "ins2" while it is shown).
using Point = shapes::ScreenPoint;

// The preview clips every point, square and needle to its area.
void DrawPixel(Point p, int colour) {
  Preview().PutPixel(p.x, p.y, colour);
}

void DrawSquare(Point p, int colour) {
  Preview().Rectangle(p.x - 1, p.y - 1, p.x + 1, p.y + 1, colour);
}

void DrawFilledSquare(Point p, int colour) {
  Preview().Bar(p.x - 1, p.y - 1, p.x + 1, p.y + 1, colour);
}

void DrawNeedle(Point tip, Point center) {
  Preview().Line(tip.x, tip.y, center.x, center.y, kHighlightColour);
}

void DrawText(int x, int y, int colour, std::string_view text) {
  Surface& screen = Screen();
  screen.SetColor(colour);
  screen.OutText(x, y, text);
}

int ColourIf(bool highlighted) {
  return highlighted ? kHighlightColour : kTextColour;
}

// The panel line of the selected entry: its index, then X and Y, the selected one in white.
void DrawPanelLine(int entry, std::size_t xOffset) {
  DrawText(kIndexX, kPanelLineY, kTextColour, FormatByte3(static_cast<uint8_t>(entry)));
  DrawText(kEntryXX, kPanelLineY, ColourIf(SelectsX()), FormatByte3(ReadSimByte(xOffset)));
  DrawText(kEntryYX, kPanelLineY, ColourIf(!SelectsX()), FormatByte3(ReadSimByte(xOffset + 1)));
}

void DrawPanelHead(std::string_view title) {
  DrawText(kPanelX, kPanelHeadY, kHighlightColour, "Selected Parameter");
  SectionHeading(kPanelX, kPanelTitleY, kPanelWidth, title);
}

void DrawNotes(std::span<const std::string_view> notes) {
  int y = kNotesY;
  for (std::string_view note : notes) {
    DrawText(kHeadingX, y, kTextColour, note);
    y += kRowHeight;
  }
}

// The centre panel shows the low bytes of the centre words; the preview uses the whole words.
void DrawCenterPanel(const NeedleGauge& gauge) {
  DrawText(238, kPanelLineY, kTextColour, "Center");
  DrawText(280, kPanelLineY, ColourIf(Param() == kCenterXParam),
           FormatWord5(ReadSimByte(gauge.centerX)));
  DrawText(320, kPanelLineY, ColourIf(Param() == kCenterYParam),
           FormatWord5(ReadSimByte(gauge.centerY)));
}

// What tells the needle gauges apart on the screen.
struct NeedleGaugeLook {
  const NeedleGauge& gauge;
  std::string_view heading;
  std::string_view panelTitle;
  int valueX;                               // the figure the selected position stands for
  std::string (*valueText)(std::size_t i);  // ... as the panel shows it
  std::span<const std::string_view> notes;
  std::string_view disabledText;  // what the panel says of a gauge the game leaves out
};

constexpr int kDisabledY = 376;

// The centre and, unless a centre coordinate is selected, every position with the selected
// one's needle; then the panel, the count and the notes.
void DrawNeedleGauge(const NeedleGaugeLook& look) {
  SectionHeading(kHeadingX, kHeadingY, kHeadingWidth, look.heading);
  const shapes::ScreenPoint origin = GaugeOriginInPreview();
  const Point center = GaugeCentre(look.gauge, origin);
  // A centre of (255, 255) is the game's "no gauge": there is no needle to show.
  const bool disabled = GaugeIsDisabled(look.gauge);
  if (SelectsCenter()) {
    DrawFilledSquare(center, kCentreColour);
    DrawCenterPanel(look.gauge);
  } else {
    DrawPixel(center, kCentreColour);
    const int selected = SelectedEntry();
    const int entries = UsablePositions(look.gauge);
    for (int i = 0; i < entries; ++i) {
      const std::size_t xOffset = look.gauge.positions + 2 * static_cast<std::size_t>(i);
      const Point p = TablePosition(xOffset, origin);
      if (i != selected) {
        DrawPixel(p, PositionColour(i));
        continue;
      }
      DrawSquare(p, PositionColour(i, true));
      if (!disabled) DrawNeedle(p, center);
      DrawPanelLine(i, xOffset);
      DrawText(look.valueX, kPanelLineY, PositionColour(i),
               look.valueText(static_cast<std::size_t>(i)));
    }
  }
  DrawPanelHead(look.panelTitle);
  DrawText(kPanelX, kCountY, kTextColour, "Number of positions:");
  DrawText(kCountX, kCountY, kCountColour, FormatByte3(PositionCount(look.gauge)));
  if (disabled) DrawText(kPanelX, kDisabledY, kWarningColour, look.disabledText);
  DrawNotes(look.notes);
}

std::string RpmText(std::size_t i) {
  return FormatWord5(NeedleRpm(i));
}

}  // namespace

void DrawSteeringWheelDots() {
  SectionHeading(kHeadingX, kHeadingY, kHeadingWidth, "Steering Wheel Dots");
  // Only the right-hand dots are stored; the left-hand ones mirror them about entry 0.
  const int axis = TablePosition(sim::SteeringDotX(0)).x;
  const int selected = SelectedEntry();
  for (int i = 0; i < static_cast<int>(sim::kSteeringDotCount); ++i) {
    const std::size_t xOffset = sim::SteeringDotX(static_cast<std::size_t>(i));
    const Point p = TablePosition(xOffset);
    const Point mirror{2 * axis - p.x, p.y};
    if (i != selected) {
      DrawPixel(p, PositionColour(i));
      DrawPixel(mirror, kMirrorPositionColour);
      continue;
    }
    DrawSquare(p, PositionColour(i, true));
    DrawSquare(mirror, kHighlightColour);
    DrawPanelLine(i, xOffset);
    if (Param() <= 2) DrawText(372, kPanelLineY, kTextColour, "Center");
    if (Param() > 60) DrawText(380, kPanelLineY, kTextColour, "Max.");
  }
  DrawPanelHead("Index    X    Y    ");
  constexpr std::array<std::string_view, 3> kNotes = {"- All positions relative to fullscreen",
                                                      "- Only the right-hand dots are stored",
                                                      "- Left-hand dots are drawn symmetrically"};
  DrawNotes(kNotes);
}

void DrawDigitalSpeedometer() {
  SectionHeading(kHeadingX, kHeadingY, kHeadingWidth, "Digital Speedometer");
  // Entries 0, 1 and 2 place the hundreds, tens and units digit.
  constexpr int kDigits = 3;
  const int selected = SelectedEntry();
  for (int i = 0; i < kDigits; ++i) {
    const std::size_t xOffset = sim::SpeedoPosX(static_cast<std::size_t>(i));
    const Point p = TablePosition(xOffset, GaugeOriginInPreview());
    if (i != selected) {
      DrawPixel(p, kHighlightColour);
      continue;
    }
    DrawSquare(p, kHighlightColour);
    DrawPanelLine(i, xOffset);
    const auto magnitude = static_cast<uint16_t>(TenToThe(static_cast<int16_t>(kDigits - 1 - i)));
    DrawText(380, kPanelLineY, kTextColour, FormatWord5(magnitude));
  }
  DrawPanelHead("Index    X    Y    Magn.");
  constexpr std::array<std::string_view, 2> kNotes = {"- This is where the digits are drawn",
                                                      kDashboardNote};
  DrawNotes(kNotes);
}

void DrawAnalogSpeedometer() {
  DrawNeedleGauge({kSpeedoGauge, "Analog Speedometer", "Index    X    Y     MPH", 364,
                   NeedleSpeedText, kSpeedoNotes, "Speedometer is disabled"});
}

void DrawRevMeter() {
  DrawNeedleGauge({kRevMeterGauge, "Rev Meter", "Index    X    Y     RPM", 380, RpmText,
                   std::span(kSpeedoNotes).first(2), "Rev meter is disabled"});
}

}  // namespace wb::gfx
