// Where the shape file of one kind of the car in memory is: beside the resource file it was
// loaded from, of the same base, for the screens that draw the car's own pictures.
#pragma once

#include <string>
#include <string_view>

namespace wb {

struct CarShapeFile {
  std::string path;     // empty when there is none
  std::string problem;  // why, for one line of a screen: "the car has no STDA file ..."
};

// The file prefix + base + a shape extension of the car in memory ("ST", "STDA" or "STDB").
// When both the packed and the unpacked file are there, the unpacked one, which a modder
// unpacked to change.
CarShapeFile ShapeFileOfOpenCar(std::string_view prefix);

}  // namespace wb
