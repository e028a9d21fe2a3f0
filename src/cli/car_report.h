// What `show` prints for a car as text: every named field and text, and beside them the
// figures the editor's screens derive from them.
#pragma once

#include <ostream>
#include <string_view>

#include "cli/loaded_car.h"

namespace wb::cli {

// Grouped as the editor's screens group them: texts, engine, gears, Misc, dashboard, then the
// bytes no field names. Makes the car the one in memory.
void WriteCarReport(std::ostream& out, std::string_view path, const CarSnapshot& car);

}  // namespace wb::cli
