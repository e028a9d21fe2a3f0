// The open car's dashboard picture under the GFX preview: read from the car's STDA file the
// first time the screen is drawn after the car was opened (never again per frame), shown or
// hidden with B, and the one line that says what the preview shows.
#pragma once

#include <string>

#include "platform/surface_view.h"
#include "shapes/dashboard_picture.h"

namespace wb::gfx {

// The picture is shown: the car's file was read and B has not hidden it.
bool PictureShown();
// Where the speedometer and rev meter positions count from in the preview: the corner of the
// picture's "ins2" while the picture is shown, else the preview's corner.
shapes::ScreenPoint GaugeOriginInPreview();
// Paints the picture into the preview (which shows the picture's 320 x 200 game screen).
void PaintPictureInto(SurfaceView& preview);
// The line under the preview: which file is shown, that the picture is hidden, or why there is
// none.
std::string PictureStatusLine();

// B: hides or shows the picture. Without one it says why in a message box instead.
void TogglePicture();

// A car was opened: its picture is read when the screen is next drawn.
void ForgetDashboardPicture();
// Back to the start of the program: nothing read, the picture not hidden.
void ResetGfxDashboardState();

}  // namespace wb::gfx
