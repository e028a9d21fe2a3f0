#include "screens/gfx_dashboard.h"

#include <optional>
#include <vector>

#include "garage/car_shape_file.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "screens/gfx_screen.h"
#include "shapes/shape_files.h"
#include "shell/dialogs.h"
#include "ui/dashboard_preview.h"

namespace wb::gfx {
namespace {

constexpr std::string_view kDashboardPrefix = "STDA";

struct DashboardState {
  bool hidden = false;  // by B, for the rest of the run
  bool read = false;    // for the open car
  std::string file;     // the name of the file read
  std::optional<shapes::DashboardPicture> picture;
  std::string problem;  // why there is no picture
  // The picture in surface indices, and the surface's colour count they were chosen for.
  std::vector<uint8_t> colours;
  int coloursFor = 0;
};

DashboardState& State() {
  static DashboardState state;
  return state;
}

// Reads the open car's picture once.
const DashboardState& Dashboard() {
  DashboardState& state = State();
  if (state.read) return state;
  state.read = true;
  const CarShapeFile found = ShapeFileOfOpenCar(kDashboardPrefix);
  if (found.path.empty()) {
    state.problem = found.problem;
    return state;
  }
  state.file = std::string(LastComponent(found.path));
  const shapes::ShapeResult<shapes::DashboardPicture> picture =
      shapes::ReadDashboardPicture(found.path);
  if (!picture) {
    state.problem = picture.Error();
    return state;
  }
  state.picture = *picture;
  return state;
}

bool HasPicture() {
  return Dashboard().picture.has_value();
}

// Index 0 shows the screen's background: the picture's black is drawn in the darkest other.
const std::vector<uint8_t>& ShownColours() {
  DashboardState& state = State();
  if (state.coloursFor != Screen().MaxColor()) {
    state.colours = PictureColours(*state.picture, NearestIndices(Screen(), 1),
                                   static_cast<uint8_t>(kGfxPreviewArea.colour));
    state.coloursFor = Screen().MaxColor();
  }
  return state.colours;
}

}  // namespace

bool PictureShown() {
  return HasPicture() && !State().hidden;
}

shapes::ScreenPoint GaugeOriginInPreview() {
  return PictureShown() ? GaugeOrigin(*Dashboard().picture) : shapes::ScreenPoint{};
}

void PaintPictureInto(SurfaceView& preview) {
  PaintPicture(preview, ShownColours());
}

std::string PictureStatusLine() {
  const DashboardState& state = Dashboard();
  if (!HasPicture()) return "No dashboard picture: " + state.problem;
  if (state.hidden) return "Dashboard picture of " + state.file + " hidden";
  return "Dashboard picture of " + state.file;
}

void TogglePicture() {
  if (!HasPicture()) {
    // The line under the preview has room for the reason's start only, and the reasons of a
    // broken file are long.
    LongMessageBox("Dashboard Picture", "No dashboard picture: " + Dashboard().problem);
    return;
  }
  State().hidden = !State().hidden;
}

void ForgetDashboardPicture() {
  const bool hidden = State().hidden;
  State() = DashboardState{};
  State().hidden = hidden;
}

void ResetGfxDashboardState() {
  State() = DashboardState{};
}

}  // namespace wb::gfx
