// How long the Misc and Text screens take to draw in full (clear, frame, title and the whole
// screen) and to repaint in place after a cursor move, against a plain memset of a 640x480
// surface measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "garage/car_sets.h"
#include "memset_baseline.h"
#include "platform/surface.h"
#include "screens/misc_screen.h"
#include "screens/text_screen.h"
#include "shell/shell_state.h"

namespace wb {
namespace {

using bench::TimeAgainstMemset;

void OpenCar(int16_t view) {
  ResetProgramState();
  Screen().Open(15);
  CarList().entries[0].base = "DEMO";
  CarList().count = 1;
  CurrentCarIndex() = 1;
  SwitchScreen(view);
}

// Every field with a value of several digits, and unbalanced wheels so that the warning is
// drawn too.
void OpenMiscScreen() {
  OpenCar(kMiscView);
  for (std::size_t offset = sim::kCarMass; offset < sim::kSteeringDots; offset += 2) {
    WriteSimWord(offset, static_cast<uint16_t>(1000 + offset * 97));
  }
}

// Full-length texts in every item.
void OpenTextScreen() {
  OpenCar(kTextView);
  CarTexts& texts = Car().carTexts;
  for (std::size_t i = 0; i < kDescriptionLines; ++i) {
    texts.description[i] = std::string(kDescriptionLineLength, static_cast<char>('A' + i));
  }
  texts.shortName = std::string(kShortNameLength, 'S');
  texts.longName = std::string(kLongNameLength, 'L');
}

void BM_SurfaceMemset(benchmark::State& state) {
  TimeAgainstMemset(state, [] { Screen().Clear(); });
}
BENCHMARK(BM_SurfaceMemset);

void BM_MiscScreenFullDraw(benchmark::State& state) {
  OpenMiscScreen();
  Shell().selectedItem = kFirstWheelRow;
  TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_MiscScreenFullDraw);

// Down from the last wheel row and Up back onto it: the selection and the Ins hint change.
void BM_MiscScreenCursorRepaint(benchmark::State& state) {
  OpenMiscScreen();
  Shell().selectedItem = kLastWheelRow;
  DrawScreen(true);
  bool down = true;
  TimeAgainstMemset(state, [&down] {
    HandleMiscKey(down ? key::kDown : key::kUp);
    down = !down;
    DrawScreen(false);
  });
}
BENCHMARK(BM_MiscScreenCursorRepaint);

void BM_TextScreenFullDraw(benchmark::State& state) {
  OpenTextScreen();
  TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_TextScreenFullDraw);

void BM_TextScreenCursorRepaint(benchmark::State& state) {
  OpenTextScreen();
  DrawScreen(true);
  TimeAgainstMemset(state, [] {
    HandleTextKey(key::kDown);
    DrawScreen(false);
  });
}
BENCHMARK(BM_TextScreenCursorRepaint);

}  // namespace
}  // namespace wb
