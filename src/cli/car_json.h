// A car as JSON, in one layout (format 1) for show --json, export and import: the file it came
// from, the texts as Unicode, every named field by its name, the bytes no field names as hex
// with their offsets and, from show, the figures the editor derives. The writers stream it;
// the import reads it back, checking every key, type and range, ignores "file" and "figures",
// and gives the car the editor's F10 would save for the original.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "cli/car_figures.h"
#include "cli/car_values.h"
#include "cli/json_writer.h"
#include "cli/loaded_car.h"

namespace wb::cli {

// The value of the "format" member: the version of this layout.
inline constexpr int kCarJsonFormat = 1;

// {"format": 1, "file": ..., "texts": {...}, "fields": {...}, "unnamedBytes": [...]}, and
// "figures": {...} when figures are given.
void WriteCarJson(JsonWriter& json, std::string_view file, const CarSnapshot& car,
                  const CarFigures* figures = nullptr);
// The same as one text, for callers that want it whole.
std::string CarJsonText(std::string_view file, const CarSnapshot& car,
                        JsonWriter::Layout layout = JsonWriter::Layout::kIndented);

// The figures' object alone: {"maxTorqueNm": ..., ...}.
void WriteFiguresJson(JsonWriter& json, const CarFigures& figures);

// The bytes of one range no field names, as upper-case hex ("01AB").
std::string UnnamedHex(SimBytes sim, const SimRange& range);

struct ImportedCar {
  std::optional<CarSnapshot> car;
  std::string refusal;  // names the key: "fields.carMass: 70000 is too large (...)"
};
ImportedCar CarFromJson(std::string_view text);

}  // namespace wb::cli
