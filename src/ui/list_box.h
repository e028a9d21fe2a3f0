// A modal box that lists lines, one a row, for reports that name several things (the car
// files a scan could not read). It has the look of a message box, wider, and grows downwards
// with its lines; what does not fit is counted on a last line "(N more)".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wb {

struct BoxArea {
  int left, top, right, bottom;
};

// Shows the box and waits for Enter; returns the area it covers, for the caller to repaint.
BoxArea ListBox(std::string_view title, const std::vector<std::string>& lines);

// The lines a box shows for these: every one when they fit in maxRows, else the first
// maxRows - 1 and "(N more)"; each fitted into its cells from the left.
std::vector<std::string> ListBoxRows(const std::vector<std::string>& lines, std::size_t maxRows,
                                     std::size_t cells);

}  // namespace wb
