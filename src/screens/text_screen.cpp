/*
 * Draws and edits eleven texts of the open car, which are addressed by one item number kept in the
 * shell's selectedItem. Small lookups turn that number into a row position, a string in the car's
 * texts, a length limit and a dialog title, so drawing, keys and pointer share one numbering. Key
 * handlers return whether a full redraw is needed: a cursor move only changes the number, while an
 * edit writes the string back and marks the car modified.
 */
#include "screens/text_screen.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "cardata/car_image.h"
#include "platform/surface.h"
#include "screens/editor_frame.h"
#include "shell/fatal.h"
#include "shell/shell_state.h"
#include "ui/entry_boxes.h"
#include "ui/layout.h"

namespace wb {
namespace {

constexpr int kTextX = 192;
constexpr int kLeftMarkX = 189;
constexpr int kRightMarkX = 451;
constexpr int kMarksTop = 56;
// The last pixel row of the long name's marks: its row starts at 184 and a mark reaches 7 pixels
// further down.
constexpr int kMarksBottom = 191;
constexpr int kHeadingWidth = 32;
constexpr int16_t kDescriptionItems = static_cast<int16_t>(kDescriptionLines);

// The resource file separates the description lines with "]", so no text may hold one.
constexpr std::string_view kReservedCharacters = "]";

int ItemY(int16_t item) {
  if (item == kShortNameItem) return 152;
  if (item == kLongNameItem) return 184;
  return 48 + kRowHeight * item;
}

// Returns a reference into the open car, so assigning to it changes the car. The item must be
// 1..11: description items index from 0, and an item of 0 would wrap to a huge index.
std::string& ItemText(int16_t item) {
  CarTexts& texts = Car().carTexts;
  if (item == kShortNameItem) return texts.shortName;
  if (item == kLongNameItem) return texts.longName;
  return texts.description[static_cast<std::size_t>(item - 1)];
}

std::size_t ItemMaxLength(int16_t item) {
  if (item == kShortNameItem) return kShortNameLength;
  if (item == kLongNameItem) return kLongNameLength;
  return kDescriptionLineLength;
}

std::string ItemTitle(int16_t item) {
  if (item == kShortNameItem) return "Short Scoreboard Name";
  if (item == kLongNameItem) return "Long Scoreboard Name";
  return "Full Description - Line " + std::string(1, static_cast<char>('0' + item));
}

void DrawMarks(int y) {
  Surface& screen = Screen();
  screen.Line(kLeftMarkX, y, kLeftMarkX, y + 7);
  screen.Line(kRightMarkX, y, kRightMarkX, y + 7);
}

// The text of one item, white between two marks when selected, else dark grey.
void DrawItem(int16_t item) {
  Surface& screen = Screen();
  const int y = ItemY(item);
  if (Shell().selectedItem == item) {
    screen.SetColor(kHighlightColour);
    DrawMarks(y);
  } else {
    screen.SetColor(kTextColour);
  }
  screen.OutText(kTextX, y, ItemText(item));
}

// Clears both mark columns over the full height of the items, so the previously selected row need
// not be known.
void EraseMarks() {
  Surface& screen = Screen();
  screen.SetColor(kBackgroundColour);
  screen.Line(kLeftMarkX, kMarksTop, kLeftMarkX, kMarksBottom);
  screen.Line(kRightMarkX, kMarksTop, kRightMarkX, kMarksBottom);
}

// Up and Down wrap around the eleven items.
bool MoveCursor(int16_t step) {
  StepSelectionWrapping(step, 1, kLongNameItem);
  return false;
}

bool EditSelectedText() {
  const int16_t item = Shell().selectedItem;
  // Both bounds are checked before the item is used to index the description lines.
  FatalCheck(item >= 1, "Invalid text item selection");
  FatalCheck(item <= kLongNameItem, "Invalid text item selection");
  const std::size_t maxLength = ItemMaxLength(item);
  std::string& text = ItemText(item);
  // The cut to maxLength holds the limit whatever length the entry box returns.
  text = TextEntry(text, ItemTitle(item), static_cast<int>(maxLength), kReservedCharacters)
             .substr(0, maxLength);
  // Opening the box counts as a change, also when it was cancelled.
  Car().modifiedFlag = true;
  return true;
}

}  // namespace

void DrawTextScreen() {
  ScreenNameStrip("Text");
  Screen().SetSolidLine();
  // Must come before the items, because DrawItem draws the selected row's marks in these same
  // columns.
  EraseMarks();
  SectionHeading(kTextX, 40, kHeadingWidth, "Description");
  for (int16_t item = 1; item <= kDescriptionItems; ++item) DrawItem(item);
  SectionHeading(kTextX, 136, kHeadingWidth, "Short Scoreboard Name");
  DrawItem(kShortNameItem);
  SectionHeading(kTextX, 168, kHeadingWidth, "Long Scoreboard Name");
  DrawItem(kLongNameItem);
  HintSeparator(false);
  DrawTabBar();
  KeyHint(8, 40, kHintRowY, kUpDownKeys, "Select");
  KeyHint(104, 152, kHintRowY, "Enter", "Edit");
}

bool HandleTextKey(KeyCode key) {
  switch (key) {
    case key::kDown:
      return MoveCursor(+1);
    case key::kUp:
      return MoveCursor(-1);
    case key::kEnter:
      return EditSelectedText();
    default:
      return false;
  }
}

std::optional<int16_t> TextItemAt(int x, int y) {
  if (x < kLeftMarkX || x > kRightMarkX) return std::nullopt;
  // A y on a heading or in a gap between the groups matches no item.
  for (int16_t item = 1; item <= kLongNameItem; ++item) {
    if (y >= ItemY(item) && y < ItemY(item) + kRowHeight) return item;
  }
  return std::nullopt;
}

}  // namespace wb
