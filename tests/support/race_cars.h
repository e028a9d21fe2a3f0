// Cars whose race figures can be worked out by hand, for the tests of `race`, `show` and the
// screens' line.
#pragma once

#include "cardata/sim_fields.h"
#include "support/car_builder.h"

namespace wb::test {

// One gear at a quarter of the speed (ratio 16384), mass 25, a flat curve of 100 and no drag:
// (64 * 100) >> 4 = 400, times 25 over the mass, halved: 200/256 mph more every frame. 60 mph
// after frame 77 (3.85 s), 100 mph after 128 (6.40 s), the quarter mile in frame 215 (10.75
// s) at 43000/256 = 167.97 mph; from 13184 rpm the torque byte lies past the curve (0 here),
// so the speed stays at 52800/256 = 206.25 mph from frame 264 (13.20 s).
inline CarFileBuilder SteadyRaceCar() {
  CarFileBuilder car;
  car.SimByte(sim::kGearCount, 1)
      .SimWord(sim::kCarMass, 25)
      .SimWord(sim::kIdleRpm, 800)
      .SimWord(sim::kShiftUpRpm, 60000)
      .SimWord(sim::kMaxRpm, 60000)
      .SimWord(sim::GearRatio(1), 16384);
  for (std::size_t k = 0; k < sim::kPowerCurvePoints; ++k) car.SimByte(sim::PowerCurve(k), 100);
  return car;
}

}  // namespace wb::test
