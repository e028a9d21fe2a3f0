// A car as JSON: every named field by name, the texts as Unicode and the bytes no field names
// as hex with their offsets. The export writes it; the import reads it back, checking every
// key, type and range, and gives the car the editor's F10 would save for the original.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "cardata/car_image.h"
#include "cli/car_values.h"
#include "cli/loaded_car.h"

namespace wb::cli {

using Json = nlohmann::ordered_json;

// What the "format" key holds, and the version of the layout below.
inline constexpr std::string_view kCarJsonFormat = "wrenchbay car";
inline constexpr int kCarJsonVersion = 1;

// {"gearCount": 5, "carMass": 24, ..., "gearRatio": [...], "steeringDots": [[x, y], ...]}
Json FieldsJson(SimBytes sim);
// {"longName": "...", "shortName": "...", "description": [nine lines]}
Json TextsJson(const CarTexts& texts);
// [{"offset": 1, "hex": "00"}, {"offset": 162, "hex": "0000"}, ...]
Json UnnamedBytesJson(SimBytes sim);

// The whole car: format, version, texts, fields, unnamedBytes.
Json CarJson(const CarSnapshot& car);

struct ImportedCar {
  std::optional<CarSnapshot> car;
  std::string refusal;  // names the key: "fields.carMass: 70000 is too large (...)"
};
ImportedCar CarFromJson(std::string_view text);

}  // namespace wb::cli
