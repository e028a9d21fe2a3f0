/*
 * Turns a screen's broken rules into lines of text, compares them with those remembered for that
 * screen, and paints only if they differ or a redraw is asked for. The memory must match what is
 * on the surface, so a caller that cleared the screen passes redraw.
 */
#include "ui/rule_warnings.h"

#include <array>
#include <string>
#include <vector>

#include "model/car_rules.h"
#include "platform/surface.h"
#include "ui/layout.h"

namespace wb {
namespace {

// What each screen showed last, so that a repaint in place draws only a change.
std::array<std::vector<std::string>, 4>& Shown() {
  // The screen's number indexes this array unchecked, so it must stay below 4.
  static std::array<std::vector<std::string>, 4> shown;
  return shown;
}

std::vector<std::string> LinesOf(FieldScreen screen, std::size_t lines) {
  std::vector<std::string> texts;
  const std::vector<RuleWarning> warnings = BrokenRulesOf(screen);
  for (const RuleWarning& warning : warnings) {
    // With 4 lines, 6 warnings give three texts and "... and 3 more"; exactly 4 warnings all fit.
    if (texts.size() + 1 == lines && warnings.size() > lines) {
      texts.push_back("... and " + std::to_string(warnings.size() - texts.size()) +
                      " more: wrenchbay check lists them");
      break;
    }
    texts.push_back(warning.text);
  }
  return texts;
}

}  // namespace

void DrawRuleWarnings(FieldScreen screen, int x, int y, std::size_t lines, bool redraw) {
  std::vector<std::string>& shown = Shown()[static_cast<std::size_t>(screen)];
  std::vector<std::string> texts = LinesOf(screen, lines);
  if (!redraw && texts == shown) return;
  Surface& surface = Screen();
  if (!redraw && !shown.empty()) {
    surface.SetFillColor(kBackgroundColour);
    // The height follows the old line count, so a list that shrinks leaves no remains.
    surface.Bar(x, y, kLastColumnInside, y + static_cast<int>(shown.size()) * kRowHeight - 1);
  }
  surface.SetColor(kWarningColour);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    surface.OutText(x, y + static_cast<int>(i) * kRowHeight, texts[i]);
  }
  shown = std::move(texts);
}

}  // namespace wb
