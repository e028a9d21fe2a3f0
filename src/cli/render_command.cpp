// wrenchbay render STDAFILE [--car CARFILE] -o OUT.png
#include <memory>
#include <optional>
#include <vector>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/loaded_car.h"
#include "cli/messages.h"
#include "cli/shape_output.h"
#include "model/gfx_gauges.h"
#include "platform/png_file.h"
#include "platform/surface.h"
#include "platform/surface_view.h"
#include "shapes/shape_files.h"
#include "ui/dashboard_preview.h"

namespace wb::cli {
namespace {

constexpr std::string_view kName = "render";
constexpr int kWidth = shapes::kGameScreenWidth;
constexpr int kHeight = shapes::kGameScreenHeight;

// The colours of the GFX screen's preview.
constexpr int kUncoveredColour = 1;
constexpr int kMarkColour = 4;  // every fifth position
constexpr int kPointColour = 2;
constexpr int kMirrorColour = 7;
constexpr int kCenterColour = 14;
constexpr int kDigitColour = 15;

struct RenderOptions {
  std::string file;
  std::string car;
  std::string output;
};

int PositionColour(std::size_t i) {
  return i % 5 == 0 ? kMarkColour : kPointColour;
}

void DrawPosition(SurfaceView& view, std::size_t xOffset, shapes::ScreenPoint origin, int colour) {
  view.PutPixel(origin.x + ReadSimByte(xOffset), origin.y + ReadSimByte(xOffset + 1), colour);
}

void DrawNeedleGauge(SurfaceView& view, const NeedleGauge& gauge, shapes::ScreenPoint origin) {
  const int positions = UsablePositions(gauge);
  for (int i = 0; i < positions; ++i) {
    const auto entry = static_cast<std::size_t>(i);
    DrawPosition(view, gauge.positions + 2 * entry, origin, PositionColour(entry));
  }
  view.PutPixel(origin.x + ReadSimWord(gauge.centerX), origin.y + ReadSimWord(gauge.centerY),
                kCenterColour);
}

// The car in memory's dashboard geometry as the GFX screen shows each object, no entry
// selected: the steering wheel's dots and their mirror images, the speedometer's needle
// positions or digits, the rev meter's positions, the centres.
void DrawCarPositions(SurfaceView& view, shapes::ScreenPoint gaugeOrigin) {
  const int axis = ReadSimByte(sim::SteeringDotX(0));
  for (std::size_t i = 0; i < sim::kSteeringDotCount; ++i) {
    const int x = ReadSimByte(sim::SteeringDotX(i));
    const int y = ReadSimByte(sim::SteeringDotY(i));
    view.PutPixel(x, y, PositionColour(i));
    view.PutPixel(2 * axis - x, y, kMirrorColour);
  }
  if (SpeedoIsAnalog()) {
    DrawNeedleGauge(view, kSpeedoGauge, gaugeOrigin);
  } else {
    for (std::size_t i = 0; i < 3; ++i) {
      DrawPosition(view, sim::SpeedoPosX(i), gaugeOrigin, kDigitColour);
    }
  }
  DrawNeedleGauge(view, kRevMeterGauge, gaugeOrigin);
}

// The game screen's 320 x 200 pixels of the surface's corner.
std::vector<uint8_t> CornerRgb(const Surface& surface) {
  std::vector<uint8_t> whole(static_cast<std::size_t>(kPixelCount) * 3);
  surface.ToRgb(whole.data());
  std::vector<uint8_t> corner;
  corner.reserve(static_cast<std::size_t>(kWidth * kHeight * 3));
  for (int y = 0; y < kHeight; ++y) {
    const auto row = whole.begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth * 3;
    corner.insert(corner.end(), row, row + kWidth * 3);
  }
  return corner;
}

int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err) {
  if (const std::string refusal = RefusalOfOutput(options.output, ShapeOutput::kOtherFile);
      !refusal.empty()) {
    return UsageRefusal(err, kName, refusal);
  }
  const shapes::ShapeResult<shapes::DashboardPicture> picture =
      shapes::ReadDashboardPicture(options.file);
  if (!picture) {
    Tell(err, kName, picture.Error());
    return kExitFailed;
  }
  std::optional<CarSnapshot> car;
  if (!options.car.empty()) {
    LoadedCar loaded = ReadCar(options.car);
    if (!loaded.car) {
      Tell(err, kName, loaded.message);
      return kExitFailed;
    }
    car = std::move(loaded.car);
  }
  // A surface of the program's 16 colours of its own, whose index 0 shows black.
  const auto surface = std::make_unique<Surface>();
  surface->Open(15);
  SurfaceView screen(*surface, 0, 0, kWidth, kHeight);
  PaintPicture(screen, PictureColours(*picture, NearestIndices(*surface, 0), kUncoveredColour));
  if (car) {
    OpenInMemory(*car);
    DrawCarPositions(screen, GaugeOrigin(*picture));
  }
  std::string why;
  const std::optional<std::vector<uint8_t>> png =
      EncodePng(kWidth, kHeight, CornerRgb(*surface), &why);
  if (!png) {
    Tell(err, kName, "cannot make the PNG: " + why);
    return kExitFailed;
  }
  return WriteOutput(kName, options.output, *png, out, err);
}

}  // namespace

Command AddRenderCommand(CLI::App& parent) {
  auto options = std::make_shared<RenderOptions>();
  CLI::App* app = parent.add_subcommand(
      std::string(kName), "Write a car's dashboard screen as a 320 x 200 PNG picture");
  app->add_option("STDAFILE", options->file, "The dashboard shape file (STDA...PVS or .VSH)")
      ->required();
  app->add_option("--car", options->car,
                  "A car resource file whose dashboard positions are drawn over it")
      ->type_name("CARFILE");
  app->add_option("-o,--output", options->output, "The PNG file to write (atomically)")
      ->type_name("FILE")
      ->required();
  app->footer(
      "The picture is what the game shows: dash, roof, whl1, gbox and ins2 in 16 colours through\n"
      "the file's !eg0 map. With --car, the GFX screen's positions over it: the steering wheel's\n"
      "dots, the speedometer's and the rev meter's needle positions (counted from ins2's corner)\n"
      "and their centres.\n"
      "Exit codes: 0 when written, 1 when a file could not be read or the PNG not written, 64\n"
      "for a wrong command line (a car or shape file as the output).");
  return {app, [options](std::ostream& out, std::ostream& err) {
            return RunRender(*options, out, err);
          }};
}

}  // namespace wb::cli
