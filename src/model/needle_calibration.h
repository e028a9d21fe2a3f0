// Laying a needle gauge's positions out on its arc, and the gauge the game leaves out.
#pragma once

#include "model/gfx_gauges.h"

namespace wb {

// The game's "no gauge": the low bytes of both centre words are 255.
bool GaugeIsDisabled(const NeedleGauge& gauge);

// Keeps the first and the last position and puts the ones between on the arc about the
// centre: at evenly spaced angles, clockwise on the screen (as a gauge turns) from the first
// to the last, a last at the first's angle meaning a whole turn, with the radius going evenly
// from the first's to the last's; each coordinate rounded to the nearest pixel (halves to
// even) and kept within a byte. Writes only the bytes that change and tells whether any did;
// a gauge with fewer than three positions, or a disabled one, is left as it is.
bool CalibrateNeedles(const NeedleGauge& gauge);

}  // namespace wb
