// Made-up shape files that look like the real thing, drawn by the project itself (never files
// of the game): a dashboard screen with two round gauges, and a car body, for the demo
// garage, the golden frames and the benchmarks. Small test fixtures use shape_builder.h.
#pragma once

#include <cstdint>

#include "support/shape_builder.h"

namespace wb::test {

// Where the dashboard's instrument panel ("ins2") lies on the game screen; the gauges'
// faces are drawn about centres given relative to it, as the car file keeps them.
inline constexpr int kSampleInsX = 40;
inline constexpr int kSampleInsY = 104;

struct SampleDashboardLook {
  int speedoX = 90;  // needle centres, relative to ins2
  int speedoY = 40;
  int revX = 200;
  int revY = 40;
  int radius = 30;        // of the gauge faces
  uint8_t accent = 0x05;  // the colour map index of the dashboard's trim
  // A digital speedometer: a display window about the speedometer's centre instead of a face.
  bool digitalSpeedo = false;
};
// Colour map indices of the sample for the trim.
inline constexpr uint8_t kSampleRed = 0x05;
inline constexpr uint8_t kSampleYellow = 0x07;
inline constexpr uint8_t kSampleCyan = 0x0B;
inline constexpr uint8_t kSampleGreen = 0x0D;

// The unpacked STDA file: "!eg0", "dash", "roof", "whl1", "gbox" and "ins2", the bitmaps in
// each of the three pixel orders.
Bytes SampleDashboard(const SampleDashboardLook& look = {});

// The unpacked ST file: "car0" and "car1", a wedge-shaped body of halfWidth, height and
// halfLength with four wheels (type 12) at wheelX, 0, +-wheelZ.
Bytes SampleBody(int16_t halfWidth, int16_t height, int16_t halfLength, int16_t wheelX,
                 int16_t wheelZ);

}  // namespace wb::test
