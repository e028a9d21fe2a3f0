#include "screens/race_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "cardata/car_image.h"
#include "platform/font8x8.h"
#include "platform/surface.h"
#include "shell/utilities.h"
#include "ui/layout.h"

namespace wb {
namespace {

constexpr int kClearedColour = 0;  // what the clear before a full draw leaves
// The longest line, which the area erased before a repaint in place covers.
constexpr std::size_t kLineCells = 64;

using RaceInputs = std::array<uint8_t, kRaceInputEnd>;

struct RaceCache {
  std::optional<RaceInputs> inputs;  // what the figures were run for
  RaceFigures figures;
};

RaceCache& Cache() {
  static RaceCache cache;
  return cache;
}

// What the line shows now: the inputs it was drawn from.
std::optional<RaceInputs>& ShownInputs() {
  static std::optional<RaceInputs> shown;
  return shown;
}

RaceInputs OpenCarInputs() {
  RaceInputs inputs;
  std::copy_n(SimData(), inputs.size(), inputs.begin());
  return inputs;
}

bool InputsAre(const std::optional<RaceInputs>& inputs) {
  return inputs && std::equal(inputs->begin(), inputs->end(), SimData());
}

// Without printf, which would take most of the time of the line's text, drawn after every edit.
// Seconds with their "s", or "---", right-aligned in 7 cells.
std::string Time7(const std::optional<uint16_t>& frame) {
  return PadLeft(frame ? RaceSecondsText(*frame) + "s" : "---", 7);
}

std::string Mph4(uint16_t speed) {
  return PadLeft(std::to_string(RaceSpeedMph(speed)), 4);
}

}  // namespace

std::string RaceLineText(const RaceFigures& figures) {
  if (figures.zeroMassFrame) return "No race figures: the game divides by a car mass of 0";
  return "0-60" + Time7(figures.frameTo60Mph) + "  0-100" + Time7(figures.frameTo100Mph) +
         "  1/4 mile" + Time7(figures.quarterMileFrame) + " @" +
         (figures.quarterMileFrame ? Mph4(figures.quarterMileSpeed) : std::string("   -")) +
         "  top" + Mph4(figures.topSpeed) + " mph";
}

const RaceFigures& OpenCarRaceFigures() {
  RaceCache& cache = Cache();
  if (!InputsAre(cache.inputs)) {
    cache.figures = ComputeRaceFigures(PhysicsRecord(SimData(), kSimDataSize));
    cache.inputs = OpenCarInputs();
  }
  return cache.figures;
}

void DrawRaceLine(bool redraw) {
  if (!redraw && InputsAre(ShownInputs())) return;
  const std::string text = RaceLineText(OpenCarRaceFigures());
  Surface& screen = Screen();
  if (!redraw) {
    screen.SetFillColor(kClearedColour);
    screen.Bar(kRaceLineX, kRaceLineY, kRaceLineX + kGlyphSize * static_cast<int>(kLineCells) - 1,
               kRaceLineY + kGlyphSize - 1);
  }
  screen.SetColor(kTextColour);
  screen.OutText(kRaceLineX, kRaceLineY, text);
  ShownInputs() = Cache().inputs;
}

}  // namespace wb
