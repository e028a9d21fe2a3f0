/*
 * Places text by counting fixed-width character cells and paints it straight onto the current
 * surface. The word and byte rows read the open car's value, format it and pass it to ValueRow,
 * which takes the highlight from the shell's selected item. Apart from the name strip's bar, rows
 * and headings clear nothing first, so a caller that repaints a changed value has to erase the old
 * one.
 */
#include "ui/layout.h"

#include "cardata/car_image.h"
#include "platform/font8x8.h"
#include "platform/surface.h"
#include "shell/dialogs.h"
#include "shell/shell_state.h"
#include "shell/utilities.h"

namespace wb {

namespace {

inline constexpr int kUnderlineOffset = 11;
inline constexpr int kValueGap = 2;
inline constexpr int kStripTop = 1;
inline constexpr int kStripBottom = 8;
inline constexpr int kStripRight = kLastColumnInside;
inline constexpr int kStripTextEnd = 628;  // the cell after the name's last character
inline constexpr int kStripMargin = 4;
inline constexpr int kSeparatorLeft = 5;
inline constexpr int kSeparatorRight = 634;
inline constexpr int kSeparatorOneRowY = 451;
inline constexpr int kSeparatorTwoRowsY = 443;
inline constexpr int kEscKeyX = 568;
inline constexpr int kQuitTextX = 600;

int TextWidth(std::string_view text) {
  return kGlyphSize * static_cast<int>(text.size());
}

// The sign is tested before the cast, since -1 would otherwise become 65535 and match an item of
// that number.
bool IsSelected(uint16_t item) {
  const int16_t selected = Shell().selectedItem;
  return selected >= 0 && static_cast<uint16_t>(selected) == item;
}

}  // namespace

void SectionHeading(int x, int y, int width, std::string_view text) {
  Surface& screen = Screen();
  screen.SetColor(kHighlightColour);
  screen.OutText(x, y, text);
  screen.SetSolidLine();
  // The end column is part of the line, hence the -1: a width of 10 at x = 8 runs from 8 to 87.
  screen.Line(x, y + kUnderlineOffset, x + kGlyphSize * width - 1, y + kUnderlineOffset);
}

void ValueRow(int x, int y, int labelWidth, std::string_view label, std::string_view value,
              uint16_t item) {
  Surface& screen = Screen();
  screen.SetColor(IsSelected(item) ? kHighlightColour : kTextColour);
  screen.OutText(x, y, label);
  screen.OutText(x + kGlyphSize * labelWidth + kValueGap, y, value);
}

void WordValueRow(int x, int y, int labelWidth, std::string_view label, uint16_t item,
                  std::size_t offset) {
  ValueRow(x, y, labelWidth, label, FormatWord5(ReadSimWord(offset)), item);
}

void ByteValueRow(int x, int y, int labelWidth, std::string_view label, uint16_t item,
                  std::size_t offset) {
  ValueRow(x, y, labelWidth, label, FormatByte3(ReadSimByte(offset)), item);
}

void ScreenNameStrip(std::string_view name) {
  Surface& screen = Screen();
  // A name of 10 characters starts at 628 - 80 = 548, and its bar at 544.
  const int textX = kStripTextEnd - TextWidth(name);
  screen.SetFillColor(kBackgroundColour);
  screen.Bar(textX - kStripMargin, kStripTop, kStripRight, kStripBottom);
  screen.SetColor(kHighlightColour);
  screen.OutText(textX, kStripTop, name);
}

void HintSeparator(bool twoRows) {
  Surface& screen = Screen();
  const int y = twoRows ? kSeparatorTwoRowsY : kSeparatorOneRowY;
  screen.SetColor(kHighlightColour);
  screen.SetSolidLine();
  screen.Line(kSeparatorLeft, y, kSeparatorRight, y);
}

void KeyHint(int keyX, int textX, int y, std::string_view keyName, std::string_view meaning,
             bool hidden) {
  if (!hidden) {
    DrawKeyHint(keyX, textX, y, keyName, meaning);
    return;
  }
  Surface& screen = Screen();
  // Drawing the same glyphs in the background colour removes just their pixels, so position and
  // words must equal those of the visible hint.
  screen.SetColor(kBackgroundColour);
  screen.OutText(keyX, y, keyName);
  screen.OutText(textX, y, meaning);
}

void EscQuitHint() {
  KeyHint(kEscKeyX, kQuitTextX, kBottomRowY, "Esc", "Quit");
}

std::string FitFromLeft(std::string_view text, std::size_t cells) {
  constexpr std::string_view kEllipsis = "...";
  if (text.size() <= cells) return std::string(text);
  // With three cells or fewer only dots fit. Returning here also keeps the unsigned subtraction
  // below from wrapping around.
  if (cells <= kEllipsis.size()) return std::string(kEllipsis.substr(0, cells));
  std::string fitted(kEllipsis);
  // For 8 cells, "CARS/ALPHA.DAT" keeps its last 8 - 3 = 5 characters and becomes "...A.DAT".
  fitted.append(text.substr(text.size() - (cells - kEllipsis.size())));
  return fitted;
}

}  // namespace wb
