// A car whose every screen has something to show, for tests that go through all screens.
#pragma once

#include "support/car_builder.h"

namespace wb::test {

// A curve with peaks, four bounds, six gears, knob labels inside the picture, filled
// dashboard tables, several-digit Misc values.
CarFileBuilder FullCar();

}  // namespace wb::test
