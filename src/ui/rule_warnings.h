// The car's broken rules (model/car_rules.h) as warnings in light red on the editor screen
// that shows the fields concerned, one a line: the same words `wrenchbay check` prints.
#pragma once

#include <cstddef>

#include "cardata/sim_fields.h"

namespace wb {

// The warnings of the screen's rules from (x, y) down, at most `lines` of them (the last line
// says how many more there are). Drawn in full after a clear; in place, the area is erased
// and drawn again only when the warnings changed.
void DrawRuleWarnings(FieldScreen screen, int x, int y, std::size_t lines, bool redraw);

}  // namespace wb
