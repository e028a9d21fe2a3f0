// wrenchbay render STDAFILE [--car CARFILE] -o OUT.png
// wrenchbay render STFILE --body [--car CARFILE] -o OUT.png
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
#include "platform/files.h"
#include "platform/png_file.h"
#include "platform/surface.h"
#include "platform/surface_view.h"
#include "shapes/shape_files.h"
#include "ui/body_views.h"
#include "ui/dashboard_preview.h"
#include "ui/layout.h"

namespace wb::cli {
namespace {

constexpr std::string_view kName = "render";
constexpr int kWidth = shapes::kGameScreenWidth;
constexpr int kHeight = shapes::kGameScreenHeight;

// Where no bitmap covers the screen: the GFX preview's blue.
constexpr int kUncoveredColour = 1;

struct RenderOptions {
  std::string file;
  bool body = false;
  std::string car;
  std::string output;
};

void DrawPosition(SurfaceView& view, shapes::ScreenPoint at, int colour) {
  view.PutPixel(at.x, at.y, colour);
}

// Draws each usable position of a gauge, counted from `origin`, in the colour of its index. The
// table is read from the car in memory, not passed in.
void DrawNeedleGauge(SurfaceView& view, const NeedleGauge& gauge, shapes::ScreenPoint origin) {
  const int positions = UsablePositions(gauge);
  for (int i = 0; i < positions; ++i) {
    // An entry takes two bytes, so position 3 starts 6 bytes after the table's beginning.
    const std::size_t xOffset = gauge.positions + 2 * static_cast<std::size_t>(i);
    DrawPosition(view, TablePosition(xOffset, origin), PositionColour(i));
  }
  // Drawn last, so the centre stays visible where a needle position falls on the same pixel.
  DrawPosition(view, GaugeCentre(gauge, origin), kCentreColour);
}

// The car in memory's dashboard geometry as the GFX screen shows each object, no entry
// selected: the steering wheel's dots and their mirror images, the speedometer's needle
// positions or digits, the rev meter's positions, the centres.
void DrawCarPositions(SurfaceView& view, shapes::ScreenPoint gaugeOrigin) {
  // The first dot's x is the axis the others are mirrored about: with the axis at 160, a dot at
  // 200 has its image at 120, on the same line. The dots are placed without `gaugeOrigin`, which
  // only the gauges and digits use.
  const int axis = TablePosition(sim::SteeringDotX(0)).x;
  for (std::size_t i = 0; i < sim::kSteeringDotCount; ++i) {
    const shapes::ScreenPoint dot = TablePosition(sim::SteeringDotX(i));
    DrawPosition(view, dot, PositionColour(static_cast<int>(i)));
    DrawPosition(view, {2 * axis - dot.x, dot.y}, kMirrorPositionColour);
  }
  // An analog speedometer has a table of needle positions and a centre; otherwise three digit
  // places are drawn.
  if (SpeedoIsAnalog()) {
    DrawNeedleGauge(view, kSpeedoGauge, gaugeOrigin);
  } else {
    // The digits' places, drawn as the GFX screen draws them.
    for (std::size_t i = 0; i < 3; ++i) {
      DrawPosition(view, TablePosition(sim::SpeedoPosX(i), gaugeOrigin), kHighlightColour);
    }
  }
  DrawNeedleGauge(view, kRevMeterGauge, gaugeOrigin);
}

// The width x height pixels of the surface's corner.
std::vector<uint8_t> CornerRgb(const Surface& surface, int width, int height) {
  // ToRgb writes the whole surface, three bytes a pixel, so the buffer must hold all of it even
  // when a small corner is wanted.
  std::vector<uint8_t> whole(static_cast<std::size_t>(kPixelCount) * 3);
  surface.ToRgb(whole.data());
  std::vector<uint8_t> corner;
  corner.reserve(static_cast<std::size_t>(width * height * 3));
  for (int y = 0; y < height; ++y) {
    // Rows in the buffer are kScreenWidth pixels apart, whatever `width` is. A picture 320 wide
    // takes the first 960 bytes of each row and skips the rest, so width and height must not
    // exceed the surface's.
    const auto row = whole.begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth * 3;
    corner.insert(corner.end(), row, row + width * 3);
  }
  return corner;
}

// The car of --car, or nothing without it; false when it could not be loaded.
bool LoadOptionalCar(const RenderOptions& options, std::optional<CarSnapshot>& car,
                     std::ostream& err) {
  // No --car is a success that leaves `car` empty; callers must test `car` itself to learn whether
  // there is anything to draw over the picture.
  if (options.car.empty()) return true;
  LoadedCar loaded = ReadCar(options.car);
  if (!loaded.car) {
    Tell(err, kName, loaded.message);
    return false;
  }
  car = std::move(loaded.car);
  return true;
}

// A surface of the program's 16 colours of its own, whose index 0 shows black.
std::unique_ptr<Surface> OwnSurface() {
  auto surface = std::make_unique<Surface>();
  surface->Open(15);
  return surface;
}

// The common end of both pictures: cuts the corner out of the surface, encodes it and passes it to
// WriteOutput, whose exit code becomes the command's. If encoding fails, nothing is written.
int WritePicture(const Surface& surface, int width, int height, const RenderOptions& options,
                 std::ostream& out, std::ostream& err) {
  std::string why;
  const std::optional<std::vector<uint8_t>> png =
      EncodePng(width, height, CornerRgb(surface, width, height), &why);
  if (!png) {
    Tell(err, kName, "cannot make the PNG: " + why);
    return kExitFailed;
  }
  return WriteOutput(kName, options.output, *png, out, err);
}

// Reads the picture and then the optional car before it makes a surface, so a file that cannot be
// loaded ends the command with no output written. The positions go on after the picture, which
// would otherwise cover them.
int RenderDashboard(const RenderOptions& options, std::ostream& out, std::ostream& err) {
  const shapes::ShapeResult<shapes::DashboardPicture> picture =
      shapes::ReadDashboardPicture(options.file);
  if (!picture) {
    Tell(err, kName, picture.Error());
    return kExitFailed;
  }
  std::optional<CarSnapshot> car;
  if (!LoadOptionalCar(options, car, err)) return kExitFailed;
  const std::unique_ptr<Surface> surface = OwnSurface();
  SurfaceView screen(*surface, 0, 0, kWidth, kHeight);
  PaintPicture(screen, PictureColours(*picture, NearestIndices(*surface, 0), kUncoveredColour));
  if (car) {
    // DrawCarPositions reads the car in memory, so the snapshot has to be put there first.
    OpenInMemory(*car);
    DrawCarPositions(screen, GaugeOrigin(*picture));
  }
  return WritePicture(*surface, kWidth, kHeight, options, out, err);
}

// The Body screen's two views side by side, the view from above on the left and the view
// from the side at the top right, on the screen's grey.
constexpr int kBodyGap = 8;
// The views and the gap make up the 584 x 400 picture the help text promises, so a change to a
// view's size changes the output and has to be repeated there.
constexpr int kBodyWidth = kTopViewWidth + kBodyGap + kSideViewWidth;
constexpr int kBodyHeight = kTopViewHeight;
constexpr int kBodyGrey = 7;

// Needs the file's car1 shape; without it the command fails before the car is read. The outline
// comes from the shape, the wheel positions and the collision box from the car in memory, and both
// views draw the same scene.
int RenderBody(const RenderOptions& options, std::ostream& out, std::ostream& err) {
  const shapes::ShapeResult<shapes::ResourceContainer> st = shapes::ReadShapeFile(options.file);
  if (!st) {
    Tell(err, kName, st.Error());
    return kExitFailed;
  }
  const shapes::ShapeResult<shapes::Shape3D> shape =
      shapes::ReadShapeResource(*st, "car1", LastComponent(options.file));
  if (!shape) {
    Tell(err, kName, shape.Error());
    return kExitFailed;
  }
  std::optional<CarSnapshot> car;
  if (!LoadOptionalCar(options, car, err)) return kExitFailed;
  BodyOutline outline = OutlineOf(*shape);
  BodyScene scene;
  // The scene only points to the outline, which must live until both views are drawn.
  scene.outline = &outline;
  if (car) {
    OpenInMemory(*car);
    // Taken from memory, so it has to follow OpenInMemory. Without --car, scene.car keeps its
    // initial value.
    scene.car = CarBodyInMemory();
  }
  const std::unique_ptr<Surface> surface = OwnSurface();
  SurfaceView whole(*surface, 0, 0, kBodyWidth, kBodyHeight);
  // The bar's corners are inclusive, hence the - 1. It goes first, as the background for the
  // views, and it is what shows in the gap between them.
  whole.Bar(0, 0, kBodyWidth - 1, kBodyHeight - 1, kBodyGrey);
  SurfaceView top = whole.Sub(0, 0, kTopViewWidth, kTopViewHeight);
  DrawTopView(top, scene);
  // Starts kBodyGap pixels right of the view from above, at the top edge.
  SurfaceView side = whole.Sub(kTopViewWidth + kBodyGap, 0, kSideViewWidth, kSideViewHeight);
  DrawSideView(side, scene);
  return WritePicture(*surface, kBodyWidth, kBodyHeight, options, out, err);
}

int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err) {
  // The output's name is checked before any input is read, so a slip such as naming a car file
  // there costs nothing and returns the code for a wrong command line. An empty refusal means the
  // name may be used.
  if (const std::string refusal = RefusalOfOutput(options.output, ShapeOutput::kOtherFile);
      !refusal.empty()) {
    return UsageRefusal(err, kName, refusal);
  }
  return options.body ? RenderBody(options, out, err) : RenderDashboard(options, out, err);
}

}  // namespace

Command AddRenderCommand(CLI::App& parent) {
  // Shared with the returned callback, since parsing fills the options only after this function
  // has ended.
  auto options = std::make_shared<RenderOptions>();
  CLI::App* app = parent.add_subcommand(
      std::string(kName),
      "Write a car's dashboard screen as a 320 x 200 PNG picture, or with --body its car1 "
      "shape from above and from the side");
  app->add_option(
         "STDAFILE", options->file,
         "The dashboard shape file (STDA...PVS or .VSH); with --body, the ST file (ST...P3S "
         "or .3SH)")
      ->required();
  app->add_flag("--body", options->body,
                "Draw the ST file's car1 shape as the Body screen shows it (a 584 x 400 picture)");
  app->add_option("--car", options->car,
                  "A car resource file whose dashboard positions, or with --body whose wheel "
                  "positions and collision box, are drawn over it")
      ->type_name("CARFILE");
  app->add_option("-o,--output", options->output, "The PNG file to write (atomically)")
      ->type_name("FILE")
      ->required();
  app->footer(
      "The picture is what the game shows: dash, roof, whl1, gbox and ins2 in 16 colours through\n"
      "the file's !eg0 map. With --car, the GFX screen's positions over it: the steering wheel's\n"
      "dots, the speedometer's and the rev meter's needle positions (counted from ins2's corner)\n"
      "and their centres.\n"
      "With --body, car1 from above (the front at the top) and from the left (the front at the\n"
      "right), outlines in white and wheels in yellow; with --car, the car's wheel positions as\n"
      "crosses and its collision box dashed.\n"
      "Exit codes: 0 when written, 1 when a file could not be read or the PNG not written, 64\n"
      "for a wrong command line (a car or shape file as the output).");
  return {app, [options](std::ostream& out, std::ostream& err) {
            return RunRender(*options, out, err);
          }};
}

}  // namespace wb::cli
