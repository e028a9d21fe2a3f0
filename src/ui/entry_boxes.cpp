#include "ui/entry_boxes.h"

#include <algorithm>

#include "platform/font8x8.h"
#include "platform/keyboard.h"
#include "platform/surface.h"
#include "shell/dialogs.h"
#include "shell/utilities.h"
#include "ui/layout.h"

namespace wb {

namespace {

inline constexpr int kZeroStandIn16 = 8;
inline constexpr int kZeroStandIn256 = 31;
inline constexpr char kPointerTriangle = 31;
inline constexpr char kPointerArrow = 25;
inline constexpr std::string_view kSvgaNote = "(*) Use SVGA to check above 16 colors.";

// Where a digit field sits: the bar that is filled before each repaint, and the text inside.
struct DigitFieldLook {
  int barLeft, barTop, barRight, barBottom;
  int textX, textY;
  int cells;
};

// The number box's five cells and the colour picker's three.
inline constexpr DigitFieldLook kNumberField{300, 189, 339, 203, 300, 192, 5};
inline constexpr DigitFieldLook kColourField{300, 197, 339, 213, 308, 200, 3};
inline constexpr int kMinusX = 292;

// The first hint row of the number box and the colour picker.
void DrawDigitHints(int firstRowY) {
  KeyHint(168, 256, firstRowY, "Left/Right", "Select");
  KeyHint(320, 416, firstRowY, "Up/Down/0-9", "Set");
}

// The second hint row, the same in every entry box.
void DrawConfirmCancelHints(int y) {
  KeyHint(168, 216, y, "Enter", "Confirm");
  KeyHint(288, 320, y, "Esc", "Cancel");
}

// Repaints the field: the bar erases the old text and marks, then the text and the two lines
// above and below the digit at position (0 = units).
void DrawDigitField(const DigitFieldLook& look, std::string_view text, int position) {
  Surface& screen = Screen();
  screen.SetFillColor(kBackgroundColour);
  screen.Bar(look.barLeft, look.barTop, look.barRight, look.barBottom);
  screen.SetColor(kHighlightColour);
  screen.SetSolidLine();
  screen.OutText(look.textX, look.textY, text);
  const int markLeft = look.textX + kGlyphSize * (look.cells - 1 - position);
  const int markRight = markLeft + kGlyphSize - 1;
  const int markBelow = look.textY + 10;
  screen.Line(markLeft, look.barTop, markRight, look.barTop);
  screen.Line(markLeft, markBelow, markRight, markBelow);
}

// The digit-wise editing the number box (a word, five digits) and the colour picker (a byte,
// three digits) share.
class DigitEditor {
 public:
  DigitEditor(uint16_t value, int16_t lastPosition, bool isByte)
      : value_(value), lastPosition_(lastPosition), isByte_(isByte) {}

  uint16_t Value() const { return value_; }
  int16_t Position() const { return position_; }

  // Acts on Left, Right, Up, Down and the digits; ignores every other key.
  void Apply(KeyCode key) {
    if (key == key::kLeft) {
      if (position_ < lastPosition_) ++position_;
    } else if (key == key::kRight) {
      if (position_ > 0) --position_;
    } else if (key == key::kUp) {
      Step(true);
    } else if (key == key::kDown) {
      Step(false);
    } else if (key >= '0' && key <= '9') {
      TypeDigit(static_cast<uint32_t>(key - '0'));
    }
  }

 private:
  // Up and Down add or subtract one at the marked digit and stop at the type's bounds.
  void Step(bool up) {
    const int16_t step = TenToThe(position_);
    if (isByte_) {
      auto byte = static_cast<uint8_t>(value_);
      up ? SatAddByte(byte, static_cast<uint8_t>(step))
         : SatSubByte(byte, static_cast<uint8_t>(step));
      value_ = byte;
    } else {
      up ? SatAddWord(value_, static_cast<uint16_t>(step))
         : SatSubWord(value_, static_cast<uint16_t>(step));
    }
  }

  // A typed digit replaces the marked one; the higher digits stay, a sum beyond the type wraps
  // around (typing 7 over the ten-thousands of 9999 gives 79999 mod 65536 = 14463). Then the
  // mark moves one digit to the right, as when typing.
  void TypeDigit(uint32_t digit) {
    const auto unit = static_cast<uint32_t>(TenToThe(position_));
    const uint32_t higher = value_ / (unit * 10) * (unit * 10);
    const uint32_t sum = higher + digit * unit + value_ % unit;
    value_ = isByte_ ? static_cast<uint8_t>(sum) : static_cast<uint16_t>(sum);
    if (position_ > 0) --position_;
  }

  uint16_t value_;
  int16_t position_ = 0;
  int16_t lastPosition_;
  bool isByte_;
};

// The colour picker's pointer: a down triangle with a down arrow above it, over K's line.
void DrawPointer(uint8_t colourIndex, int colour) {
  Surface& screen = Screen();
  screen.SetColor(colour);
  screen.OutText(colourIndex + 189, 214, std::string_view(&kPointerTriangle, 1));
  screen.OutText(colourIndex + 189, 211, std::string_view(&kPointerArrow, 1));
}

void DrawPaletteStrip(int maxColour, int zeroStandIn) {
  Surface& screen = Screen();
  screen.SetSolidLine();
  for (int i = 0; i <= maxColour; ++i) {
    screen.SetColor(i == 0 ? zeroStandIn : i);
    screen.Line(192 + i, 221, 192 + i, 225);
  }
}

}  // namespace

uint16_t NumberEntry(uint16_t value, std::string_view title) {
  return ScaledNumberEntry(value, title, false, 0);
}

uint16_t ScaledNumberEntry(uint16_t value, std::string_view title, bool showMinus, int16_t scale) {
  const bool scaled = scale > 0;
  const auto divisor = static_cast<uint16_t>(scaled ? scale : 1);
  DigitEditor editor(static_cast<uint16_t>(value / divisor), 4, false);

  DrawDialogBox(title, kEntryBoxBottom);
  DrawDigitHints(208);
  DrawConfirmCancelHints(216);

  Surface& screen = Screen();
  for (;;) {
    DrawDigitField(kNumberField, FormatWord5(editor.Value()), editor.Position());
    if (showMinus) screen.OutText(kMinusX, kNumberField.textY, "-");
    const KeyCode key = ReadKeyCode();
    if (key == key::kEnter) {
      return static_cast<uint16_t>(static_cast<uint32_t>(editor.Value()) * divisor);
    }
    if (key == key::kEsc) return value;
    editor.Apply(key);
  }
}

std::string TextEntry(std::string_view initial, std::string_view title, int maxLength,
                      std::string_view refused) {
  constexpr int kTextX = 168;
  constexpr int kTextY = 192;
  constexpr int kCursorY = 202;
  const auto limit =
      static_cast<std::size_t>(std::clamp(maxLength, 0, static_cast<int>(kMaxStringLength)));
  std::string text(initial);

  DrawDialogBox(title, kEntryBoxBottom);
  KeyHint(168, 256, 208, "A-Z/0-9/..", "Append");
  KeyHint(320, 400, 208, "Backspace", "Clear");
  DrawConfirmCancelHints(216);

  Surface& screen = Screen();
  screen.SetSolidLine();
  for (;;) {
    // Text output only sets the glyphs' pixels, so drawing the text again over itself is
    // enough; only a removed character and the old cursor need erasing.
    screen.SetColor(kHighlightColour);
    screen.OutText(kTextX, kTextY, text);
    const int cursorX = kTextX + kGlyphSize * static_cast<int>(text.size());
    screen.Line(cursorX, kCursorY, cursorX + kGlyphSize - 1, kCursorY);

    const KeyCode key = ReadKeyCode();
    if (key >= 32 && key <= 127) {
      const char typed = static_cast<char>(key);
      if (text.size() < limit && refused.find(typed) == std::string_view::npos) {
        text.push_back(typed);
        screen.SetColor(kBackgroundColour);
        screen.Line(cursorX, kCursorY, cursorX + kGlyphSize - 1, kCursorY);
      }
    } else if (key == key::kBackspace) {
      if (!text.empty()) {
        screen.SetFillColor(kBackgroundColour);
        screen.Bar(cursorX - kGlyphSize, 189, cursorX + kGlyphSize - 1, kCursorY);
        text.pop_back();
      }
    } else if (key == key::kEnter) {
      return text;
    } else if (key == key::kEsc) {
      return std::string(initial);
    }
  }
}

uint8_t ColorPicker(uint8_t value, std::string_view title) {
  Surface& screen = Screen();
  const int maxColour = screen.MaxColor();
  const bool sixteenColours = maxColour < 255;
  // Index 0 shows the background grey, so another index stands in for it.
  const int zeroStandIn = sixteenColours ? kZeroStandIn16 : kZeroStandIn256;

  DrawDialogBox(title, kColorPickerBottom);
  DrawDigitHints(232);
  DrawConfirmCancelHints(240);
  DrawPaletteStrip(maxColour, zeroStandIn);
  if (sixteenColours) {
    screen.SetColor(kWarningColour);
    screen.OutText(168, 186, kSvgaNote);
  }

  DigitEditor editor(value, 2, true);
  for (;;) {
    const auto colour = static_cast<uint8_t>(editor.Value());
    DrawDigitField(kColourField, FormatByte3(colour), editor.Position());
    // On the 16-colour surface a colour above 15 has no line in the strip to point at.
    if (!sixteenColours || colour < 16) DrawPointer(colour, colour == 0 ? zeroStandIn : colour);
    const KeyCode key = ReadKeyCode();
    DrawPointer(colour, kBackgroundColour);
    if (key == key::kEnter) return colour;
    if (key == key::kEsc) return value;
    editor.Apply(key);
  }
}

}  // namespace wb
