// Painting the Garage: the cars pane, the spare pane, the notes and the key hints, and the
// in-place repaint of a moved cursor.
#include <algorithm>
#include <string>
#include <string_view>

#include "garage/car_sets.h"
#include "garage/garage_screen.h"
#include "garage/garage_screen_lists.h"
#include "platform/files.h"
#include "platform/font8x8.h"
#include "platform/surface.h"
#include "shell/settings.h"
#include "shell/shell_state.h"
#include "shell/utilities.h"
#include "ui/layout.h"
#include "ui/list_box.h"

namespace wb {

namespace {

using garage::CarCount;
using garage::FolderCount;
using garage::SpareCount;
using garage::SpareRows;

constexpr int kNotPlayableColour = 6;
constexpr int kCountColour = 2;
constexpr int kOpenPaneCursorColour = 4;

constexpr int kCarsX = 60;
constexpr int kSpareX = 336;
constexpr int kCarMarkX = 276;
constexpr int kSpareMarkX = 552;
constexpr int kPaneWidth = 26;
constexpr int kHeadingY = 40;
// Row i of either pane is at y = 48 + 8i.
constexpr int kRowsTop = 48;
constexpr int kLocationInlineLength = 21;
constexpr int kLocationBelowX = 344;
constexpr int kLocationAfterNoteX = 376;

int RowY(int row) {
  return kRowsTop + kRowHeight * row;
}

// A count right-aligned in three cells; values above 255 are written in full.
std::string Count3(int32_t value) {
  return PadLeft(std::to_string(value), 3);
}

void Text(int x, int y, int colour, std::string_view text) {
  Surface& screen = Screen();
  screen.SetColor(colour);
  screen.OutText(x, y, text);
}

// Draws one car row, "BASE  Long name", with its mark; tells whether a mark was drawn. The
// two names go as two texts, two cells apart: the blanks between them draw nothing, and no
// row of a long list builds a string.
bool DrawCarEntry(int x, int markX, int row, const CarEntry& car, int colour) {
  Text(x, RowY(row), colour, car.base);
  const auto nameCell = static_cast<int64_t>(car.base.size()) + 2;
  if (x + kGlyphSize * nameCell < kScreenWidth) {
    Text(x + kGlyphSize * static_cast<int>(nameCell), RowY(row), colour, car.longName);
  }
  if (!car.modifiedMark) return false;
  Text(markX, RowY(row), colour, "(*)");
  return true;
}

int CarRowColour(int row) {
  if (row == Shell().selectedItem) {
    return GarageScreen().spareOpen ? kOpenPaneCursorColour : kHighlightColour;
  }
  return row <= kPlayableCars ? kTextColour : kNotPlayableColour;
}

// The note belongs to rows beyond the playable count other than the cursor row.
bool PlayableNoteDue() {
  const int n = CarCount();
  if (n <= kPlayableCars) return false;
  const int cursor = Shell().selectedItem;
  return n - kPlayableCars > ((cursor > kPlayableCars && cursor <= n) ? 1 : 0);
}

void DrawPlayableNote(bool shown) {
  Text(56, 432, shown ? kNotPlayableColour : kBackgroundColour,
       "Only first" + FormatByte3(kPlayableCars) + " cars are playable in game");
}

int CarsTotalColour() {
  const int n = CarCount();
  const int32_t total = CarList().total;
  if (total > kListRows) return kWarningColour;
  if (n > kPlayableCars) return kNotPlayableColour;
  if (!GarageScreen().spareOpen) return kCountColour;
  return n == kPlayableCars ? kWarningColour : kTextColour;
}

// "(No cars found in " and the folder the list was read from, absolute, so that a start in
// the wrong folder shows where the editor looked; on a second row when it does not fit
// before the spare pane or the frame, shortened from the left to fit there.
void DrawNoCarsFound() {
  const int right = GarageScreen().spareOpen ? kSpareX - kGlyphSize : kFrameRightX;
  const auto cells = static_cast<std::size_t>((right - kCarsX) / kGlyphSize);
  const std::string folder = AbsoluteHostFolder(GarageScreen().listedCarsDir) + ")";
  const std::string_view lead = "(No cars found in ";
  if (lead.size() + folder.size() <= cells) {
    Text(kCarsX, RowY(1), kTextColour, std::string(lead) + folder);
    return;
  }
  Text(kCarsX, RowY(1), kTextColour, lead.substr(0, lead.size() - 1));
  Text(kCarsX, RowY(2), kTextColour, FitFromLeft(folder, cells));
}

// Returns whether a mark was drawn.
bool DrawCarsPane() {
  SectionHeading(kCarsX, kHeadingY, kPaneWidth, "Cars");
  const int n = CarCount();
  if (n == 0) {
    DrawNoCarsFound();
    return false;
  }
  bool marked = false;
  for (int row = 1; row <= n; ++row) {
    marked |= DrawCarEntry(kCarsX, kCarMarkX, row, CarList().Row(row), CarRowColour(row));
  }
  if (PlayableNoteDue()) DrawPlayableNote(true);
  const int32_t total = CarList().total;
  if (total > kListRows)
    Text(96, 60 + kRowHeight * n, kNotPlayableColour, "(Only showing" + Count3(n) + ")");
  Text(92, 72 + kRowHeight * n, kTextColour, "Number of cars: ");
  Text(212, 72 + kRowHeight * n, CarsTotalColour(), Count3(total));
  return marked;
}

int SpareRowColour(int row) {
  return row == Shell().areaAnchor ? kHighlightColour : kTextColour;
}

// Draws row `row` of the spare pane (a folder or a spare car); tells whether a mark was
// drawn. Rows outside the pane draw nothing.
bool DrawSpareRow(int row, int colour) {
  const int folders = FolderCount();
  if (row <= 0 || row > SpareRows()) return false;
  if (row <= folders) {
    Text(kSpareX, RowY(row), colour, "[" + FolderList().Row(row) + "]");
    return false;
  }
  return DrawCarEntry(kSpareX, kSpareMarkX, row, SpareList().Row(row - folders), colour);
}

void DrawSparePaging(int y) {
  const int32_t perPage = garage::SparePerPage();
  const int32_t page = SparePage();
  const int32_t total = SpareList().total;
  if (garage::HasPreviousSparePage()) {
    Text(336, y, kKeyNameColour, "PGUP");
    Text(376, y, kTextColour, "<<");
  }
  Text(404, y, kTextColour, Count3(perPage * page + 1) + " - ");
  Text(452, y, kTextColour, Count3(std::min(perPage * (page + 1), total)));
  if (garage::HasNextSparePage()) {
    Text(488, y, kTextColour, ">>");
    Text(512, y, kKeyNameColour, "PGDN");
  }
}

// A location too long for the line goes on the line below. While the playable note can
// show there (it ends at x = 367) it starts after the note, and it is shortened from the
// left to end inside the frame.
// The location between quotes with the closing bracket, built by appending (GCC 12 warns
// falsely about overlapping copies in "\"" + location).
std::string QuotedLocation(std::string_view location) {
  std::string text = "\"";
  text.append(location);
  text.append("\")");
  return text;
}

void DrawSpareLocation() {
  const std::string& location = SpareLocation();
  Text(336, 424, kTextColour, "(Loaded from:");
  if (location.size() <= kLocationInlineLength) {
    Text(440, 424, kTextColour, QuotedLocation(location));
    return;
  }
  const int x = CarCount() > kPlayableCars ? kLocationAfterNoteX : kLocationBelowX;
  const std::size_t cells = static_cast<std::size_t>((kFrameRightX - x) / kRowHeight);
  const std::size_t quotes = 3;  // the opening quote, the closing quote and the bracket
  Text(x, 432, kTextColour, QuotedLocation(FitFromLeft(location, cells - quotes)));
}

// Returns whether a mark was drawn.
bool DrawSparePane() {
  SectionHeading(kSpareX, kHeadingY, kPaneWidth, "Spare Cars");
  const int rows = SpareRows();
  bool marked = false;
  for (int row = 1; row <= rows; ++row) marked |= DrawSpareRow(row, SpareRowColour(row));
  if (garage::SparePaging()) DrawSparePaging(60 + kRowHeight * rows);
  if (SpareCount() > 0) {
    Text(344, 72 + kRowHeight * rows, kTextColour, "Number of spare cars: ");
    Text(512, 72 + kRowHeight * rows, kCountColour, Count3(SpareList().total));
    DrawSpareLocation();
  } else if (FolderCount() == 0) {
    Text(kSpareX, 56, kTextColour, "(No spare cars found)");
  }
  return marked;
}

void DrawNotes() {
  Text(48, 424, kTextColour, "NOTES:");
  Text(56, 440, kTextColour, "(*) car with modified or unpacked files");
}

const std::string kUpDown{kUpDownKeys};
const std::string kOpenKey = std::string("F9/") + kArrowRight;
const std::string kCloseKey = std::string("F9/") + kArrowLeft;

void DrawClosedPaneHints() {
  const int n = CarCount();
  if (n > 0) {
    KeyHint(8, 40, kHintRowY, kUpDown, "Select Car");
    KeyHint(136, 208, kHintRowY, "Enter/F4", "Edit");
    if (garage::RoomForAnotherCar()) KeyHint(8, 32, kBottomRowY, "F5", "Copy");
    KeyHint(80, 104, kBottomRowY, "F6", "Rename");
    KeyHint(168, 192, kBottomRowY, "F8", "Delete");
  }
  KeyHint(288, 328, kBottomRowY, kOpenKey, "Open Spare Cars");
}

void DrawOpenPaneHints() {
  if (SpareRows() > 0) KeyHint(8, 40, kHintRowY, kUpDown, "Select Car/Folder");
  if (FolderCount() > 0) KeyHint(8, 54, kBottomRowY, "Enter", "Load Folder");
  if (CarCount() > 0) KeyHint(192, 216, kHintRowY, "F2", "Move Car into Spares");
  if (garage::RoomForAnotherCar() && SpareCount() > 0) {
    KeyHint(392, 416, kHintRowY, "F3", "Copy Spare into Cars");
  }
  if (SpareLocation() == CurrentSettings().spareCarsDir && FolderCount() < 40) {
    KeyHint(152, 176, kBottomRowY, "F7", "Make Folder");
  }
  KeyHint(288, 328, kBottomRowY, kCloseKey, "Close Spare Cars");
}

void DrawHints() {
  HintSeparator(false);
  if (GarageScreen().spareOpen) {
    DrawOpenPaneHints();
  } else {
    DrawClosedPaneHints();
  }
  KeyHint(472, 512, kBottomRowY, "Home", "Config");
  EscQuitHint();
}

void PaintGarage() {
  ScreenNameStrip("Garage");
  bool marked = DrawCarsPane();
  if (GarageScreen().spareOpen) marked |= DrawSparePane();
  if (marked) DrawNotes();
  DrawHints();
}

// The car files the scans passed over, shown once, each on its own line with the reason.
void ShowUnreadableCarFiles() {
  const std::vector<UnreadableCarFile> files = TakeUnreportedCarFiles();
  if (files.empty()) return;
  std::vector<std::string> lines;
  for (const UnreadableCarFile& file : files) {
    lines.push_back(file.dir + file.name + ": " + file.message);
  }
  const BoxArea box = ListBox("Error: Bad Car File", lines);
  // Take the box off again and paint the Garage over the hole.
  Surface& screen = Screen();
  screen.SetFillColor(kBackgroundColour);
  screen.Bar(box.left, box.top, box.right, box.bottom);
  PaintGarage();
}

}  // namespace

void garage::BringCursorsIntoRange() {
  ShellState& shell = Shell();
  if (shell.selectedItem > CarCount() || shell.selectedItem < 1) shell.selectedItem = 1;
  if (shell.areaAnchor > SpareRows() || shell.areaAnchor < 1) shell.areaAnchor = 1;
}

void DrawGarage(bool full) {
  garage::BringCursorsIntoRange();
  if (!full) return;
  PaintGarage();
  ShowUnreadableCarFiles();
}

void RedrawGarageCursor(bool spare) {
  const GarageScreenState& state = GarageScreen();
  if (spare) {
    DrawSpareRow(state.previousAreaAnchor, kTextColour);
    DrawSpareRow(Shell().areaAnchor, kHighlightColour);
    return;
  }
  const int n = CarCount();
  if (n == 0) return;
  const int previous = state.previousSelectedItem;
  if (previous >= 1 && previous <= n) {
    DrawCarEntry(kCarsX, kCarMarkX, previous, CarList().Row(previous),
                 previous <= kPlayableCars ? kTextColour : kNotPlayableColour);
  }
  const int current = Shell().selectedItem;
  if (current >= 1 && current <= n) {
    DrawCarEntry(kCarsX, kCarMarkX, current, CarList().Row(current), kHighlightColour);
  }
  // The playable note follows the rows beyond 32 that are not under the cursor.
  if (n > kPlayableCars) DrawPlayableNote(PlayableNoteDue());
}

std::optional<GarageRow> GarageRowAt(int x, int y) {
  const int row = (y - kRowsTop) / kRowHeight;
  if (y < RowY(1) || row > kListRows || x < kCarsX || x >= kFrameRightX) return std::nullopt;
  return GarageRow{x >= kSpareX, row};
}

}  // namespace wb
