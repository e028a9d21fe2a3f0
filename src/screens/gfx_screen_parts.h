// What the GFX screen's drawing and keys share: the object and parameter selection, the range
// each object allows, and the parts that draw one object's preview and panel.
#pragma once

#include <cstdint>

#include "model/gfx_gauges.h"
#include "platform/surface_view.h"
#include "screens/gfx_screen.h"
#include "shell/shell_state.h"

namespace wb::gfx {

// The preview area, standing for the game screen; a position (X, Y) is drawn at
// (X + kPreviewLeft, Y + kPreviewTop).
inline constexpr int kPreviewLeft = kGfxPreviewArea.left;
inline constexpr int kPreviewTop = kGfxPreviewArea.top;
inline constexpr int kPreviewRight = kGfxPreviewArea.right;
inline constexpr int kPreviewBottom = kGfxPreviewArea.bottom;
// The preview's 320 x 200 pixels (the area's last row is the line under it).
inline constexpr int kPreviewWidth = kPreviewRight - kPreviewLeft + 1;
inline constexpr int kPreviewHeight = kPreviewBottom - kPreviewTop;

// Everything the preview shows is drawn through this view, in the game screen's coordinates,
// so that nothing leaves it.
inline SurfaceView Preview() {
  return SurfaceView(Screen(), kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight);
}

// The object being edited, kept in SelectedItem.
enum class Object : int16_t { kSteeringWheel = 1, kSpeedometer = 2, kRevMeter = 3 };
inline constexpr int16_t kObjectCount = 3;

// The selected parameter, kept in AreaAnchor: -1 the centre X, 0 the centre Y, 2i + 1 the X
// and 2i + 2 the Y of entry i.
inline int16_t& Param() {
  return Shell().areaAnchor;
}
inline constexpr int16_t kCenterXParam = -1;
inline constexpr int16_t kCenterYParam = 0;
inline bool SelectsCenter() {
  return Param() < 1;
}
inline bool SelectsX() {
  return Param() % 2 != 0;
}
// The entry a parameter of 1 or more belongs to.
inline int SelectedEntry() {
  return (Param() - 1) / 2;
}

// The object in SelectedItem; any value but 1..3 is a fatal check.
Object CurrentObject();

// The needle gauge behind the speedometer or the rev meter.
const NeedleGauge& GaugeOf(Object object);
// The object is a speedometer shown with needle positions, or the rev meter.
bool HasNeedles(Object object);

// Brings the parameter into the range of the current object and its table: 1..62 on the
// steering wheel, 1..6 on a digital speedometer, at most 2n (n the entries of the table) on a
// needle gauge, whose centre parameters stay as they are.
void ClampParam();

// The object parts: heading, preview points, selected-parameter panel and notes.
void DrawSteeringWheelDots();
void DrawDigitalSpeedometer();
void DrawAnalogSpeedometer();
void DrawRevMeter();

}  // namespace wb::gfx
