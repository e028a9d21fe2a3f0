// "Did you mean ...?": the known name closest to a mistyped one, when one is close enough to be
// what was meant.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wb::cli {

// The name with the fewest single-character edits (a character added, left out, changed, or
// two neighbours swapped) from `given`, letter case aside; only one within a third of the
// given name's length (at least one edit, at most three), and only when no other name is as
// close.
std::optional<std::string> ClosestName(std::string_view given,
                                       std::span<const std::string_view> names);

}  // namespace wb::cli
