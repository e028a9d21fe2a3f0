// How long the GFX screen takes to draw: the full draw (clear, frame, title, preview, panel,
// notes, hints and tab row) of each object with full needle tables, with and without the car's
// dashboard picture under the preview, and the draws that follow a move to another position or
// coordinate, against a memset of a 640x480 surface measured in the same run; and what the
// picture costs once per car: reading, unpacking and drawing its file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>

#include "app/program.h"
#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "garage/car_sets.h"
#include "memset_baseline.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "screens/gfx_dashboard.h"
#include "screens/gfx_screen.h"
#include "shell/shell_state.h"
#include "support/sample_shapes.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

// count positions on a circle of radius r around (cx, cy), as needles sweep.
void Circle(std::size_t (*x)(std::size_t), std::size_t (*y)(std::size_t), std::size_t count, int cx,
            int cy, int r) {
  for (std::size_t i = 0; i < count; ++i) {
    const double angle = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(count);
    SimData()[x(i)] = static_cast<uint8_t>(cx + std::lround(r * std::cos(angle)));
    SimData()[y(i)] = static_cast<uint8_t>(cy + std::lround(r * std::sin(angle)));
  }
}

// A car open on the GFX screen with every table full: 31 steering wheel dots, an analog
// speedometer with all 104 positions and a rev meter with all 128.
void OpenGfxScreen(int16_t object, int16_t param, bool analog = true) {
  ResetProgramState();
  Screen().Open(15);
  Circle(sim::SteeringDotX, sim::SteeringDotY, sim::kSteeringDotCount, 160, 150, 40);
  WriteSimWord(sim::kSpeedoCenterX, 90);
  WriteSimWord(sim::kSpeedoCenterY, analog ? 60 : 0);
  WriteSimWord(sim::kSpeedoPosCount, sim::kSpeedoPositions);
  Circle(sim::SpeedoPosX, sim::SpeedoPosY, sim::kSpeedoPositions, 90, 60, 50);
  WriteSimWord(sim::kRevMeterCenterX, 220);
  WriteSimWord(sim::kRevMeterCenterY, 60);
  WriteSimWord(sim::kRevMeterPosCount, sim::kRevMeterPositions);
  Circle(sim::RevMeterPosX, sim::RevMeterPosY, sim::kRevMeterPositions, 220, 60, 50);
  CarList().entries[0].base = "DEMO";
  CarList().count = 1;
  CurrentCarIndex() = 1;
  SwitchScreen(kGfxView);
  Shell().selectedItem = object;
  Shell().areaAnchor = param;
}

// Argument: the object (1 steering wheel, 2 analog speedometer, 3 rev meter), a middle entry
// selected.
void BM_GfxFullDraw(benchmark::State& state) {
  const auto object = static_cast<int16_t>(state.range(0));
  OpenGfxScreen(object, object == 3 ? 101 : 41);
  bench::TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_GfxFullDraw)->Arg(1)->Arg(2)->Arg(3);

void BM_GfxFullDrawDigitalSpeedometer(benchmark::State& state) {
  OpenGfxScreen(2, 3, false);
  bench::TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_GfxFullDrawDigitalSpeedometer);

// The demo garage's made-up dashboard, packed, beside the open car.
const test::TempDir& DashboardFolder() {
  static const test::TempDir folder;
  static const bool written = [] {
    test::WriteShapeFile(folder.Path(), "STDADEMO.PVS",
                         test::PackTwoPasses(test::SampleDashboard()));
    return true;
  }();
  (void)written;
  return folder;
}

void OpenWithDashboard(int16_t object, int16_t param) {
  OpenGfxScreen(object, param);
  Car().loadedFile = LoadedCarFile{(DashboardFolder().Path() / "CARDEMO.RES").string(), {}};
}

// The picture is read at the first draw after the car was opened; every draw after paints it.
void BM_GfxFullDrawWithPicture(benchmark::State& state) {
  const auto object = static_cast<int16_t>(state.range(0));
  OpenWithDashboard(object, object == 3 ? 101 : 41);
  DrawScreen(true);
  if (!gfx::PictureShown()) state.SkipWithError("the dashboard picture was not read");
  bench::TimeAgainstMemset(state, [] { DrawScreen(true); });
}
BENCHMARK(BM_GfxFullDrawWithPicture)->Arg(1)->Arg(2)->Arg(3);

// Once per car: the file read, unpacked (38 KB packed, 60 KB unpacked), its bitmaps drawn
// and put into the surface's colours, then the full draw.
void BM_GfxFirstDrawOfACar(benchmark::State& state) {
  OpenWithDashboard(2, 41);
  bench::TimeAgainstMemset(state, [] {
    gfx::ForgetDashboardPicture();
    DrawScreen(true);
  });
}
BENCHMARK(BM_GfxFirstDrawOfACar);

// Two keys in turn on the analog speedometer, each followed by the draw it asks for: a full
// one after Up and Down, a repaint in place after Right and Left.
void AlternateKeys(benchmark::State& state, KeyCode first, KeyCode second) {
  OpenGfxScreen(2, 41);
  DrawScreen(true);
  bool useFirst = true;
  bench::TimeAgainstMemset(state, [&] {
    DrawScreen(HandleGfxKey(useFirst ? first : second));
    useFirst = !useFirst;
  });
}

void BM_GfxPositionMove(benchmark::State& state) {
  AlternateKeys(state, key::kUp, key::kDown);
}
BENCHMARK(BM_GfxPositionMove);

void BM_GfxCoordinateRepaint(benchmark::State& state) {
  AlternateKeys(state, key::kRight, key::kLeft);
}
BENCHMARK(BM_GfxCoordinateRepaint);

}  // namespace
}  // namespace wb
