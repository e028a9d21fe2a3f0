/*
 * Turns the lines into rows first, since the row count sets the hint's height and the box's bottom
 * edge. The box is then painted from the background up and keeps control until Enter. It restores
 * nothing beneath it, so the returned area tells the caller what was covered.
 */
#include "ui/list_box.h"

#include <utility>

#include "platform/keyboard.h"
#include "platform/surface.h"
#include "shell/dialogs.h"
#include "ui/layout.h"

namespace wb {
namespace {

// A message box's top, title and first line, between the frame's sides with room for
// 68 characters a line.
constexpr int kLeft = 40;
constexpr int kRight = 599;
constexpr int kTop = 160;
constexpr int kTitleY = 168;
constexpr int kSeparatorY = 179;
constexpr int kTextX = 48;
constexpr int kFirstRowY = 192;
constexpr std::size_t kCells = 68;
// Rows down to where the hints still end above the hint separator of the screens (y = 451).
constexpr std::size_t kMaxRows = 29;

}  // namespace

std::vector<std::string> ListBoxRows(const std::vector<std::string>& lines, std::size_t maxRows,
                                     std::size_t cells) {
  const bool allFit = lines.size() <= maxRows;
  // One row is given up for the count: 40 lines with maxRows 29 show 28 and "(12 more)". With
  // lines to show, maxRows must be at least 1, as the subtraction is unsigned.
  const std::size_t shown = allFit ? lines.size() : maxRows - 1;
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < shown; ++i) rows.push_back(FitFromLeft(lines[i], cells));
  if (!allFit) {
    std::string more = "(";
    more.append(std::to_string(lines.size() - shown)).append(" more)");
    rows.push_back(std::move(more));
  }
  return rows;
}

BoxArea ListBox(std::string_view title, const std::vector<std::string>& lines) {
  const std::vector<std::string> rows = ListBoxRows(lines, kMaxRows, kCells);
  // A blank row separates the lines from the hint. At 29 rows the hint is at 192 + 232 + 8 = 432
  // and the box ends at 447.
  const int hintY = kFirstRowY + kRowHeight * static_cast<int>(rows.size()) + kRowHeight;
  const BoxArea area{kLeft, kTop, kRight, hintY + 15};
  Surface& screen = Screen();
  screen.SetSolidLine();
  screen.SetFillColor(kBackgroundColour);
  screen.Bar(area.left, area.top, area.right, area.bottom);
  screen.SetColor(kHighlightColour);
  screen.Rectangle(area.left, area.top, area.right, area.bottom);
  screen.OutText(kTextX, kTitleY, title);
  screen.Line(area.left, kSeparatorY, area.right, kSeparatorY);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    screen.OutText(kTextX, kFirstRowY + kRowHeight * static_cast<int>(i), rows[i]);
  }
  DrawKeyHint(kTextX, kTextX + 48, hintY, "Enter", "Confirm");
  // Other keys, Esc included, are read and dropped.
  while (ReadKeyCode() != key::kEnter) {
  }
  return area;
}

}  // namespace wb
