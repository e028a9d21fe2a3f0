/*
 * Finds the one name near enough to a mistyped word to be suggested. ClosestName measures the
 * candidates with EditDistance and gives nothing when none is within the limit or the nearest two
 * are equally near.
 */
#include "cli/suggestions.h"

#include <algorithm>
#include <vector>

namespace wb::cli {
namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The optimal string alignment distance, letter case aside: a change of case alone costs
// nothing, so "carmass" is carMass.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::size_t columns = b.size() + 1;
  std::vector<std::size_t> d((a.size() + 1) * columns);
  const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * columns + j]; };
  for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
  for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + change});
      // Two neighbouring letters swapped cost 1 instead of 2, so "cra" is 1 away from "car".
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1])) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(a.size(), b.size());
}

}  // namespace

std::optional<std::string> ClosestName(std::string_view given,
                                       std::span<const std::string_view> names) {
  // One edit per three letters, from 1 to 3: a word of 7 letters allows 2.
  const std::size_t allowed = std::clamp<std::size_t>(given.size() / 3, 1, 3);
  std::optional<std::string_view> best;
  // Starting one past the limit makes the first comparison reject names that are too far.
  std::size_t bestDistance = allowed + 1;
  bool tie = false;
  for (const std::string_view name : names) {
    if (name == given) continue;
    const std::size_t distance = EditDistance(given, name);
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
      // A nearer name settles any tie among the farther ones.
      tie = false;
    } else if (distance == bestDistance) {
      tie = true;
    }
  }
  if (!best || tie) return std::nullopt;
  return std::string(*best);
}

}  // namespace wb::cli
