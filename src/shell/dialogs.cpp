#include "shell/dialogs.h"

#include "platform/keyboard.h"
#include "platform/surface.h"

namespace wb {
namespace {

constexpr int kBoxLeft = 160;
constexpr int kBoxTop = 160;
constexpr int kBoxRight = 479;
constexpr int kMessageBoxBottom = 223;
constexpr int kHintY = 208;

void DrawMessage(std::string_view title, std::string_view message) {
  DrawDialogBox(title, kMessageBoxBottom);
  Surface& s = Screen();
  s.SetColor(15);
  s.OutText(168, 192, message);
}

}  // namespace

void DrawDialogBox(std::string_view title, int bottom) {
  Surface& s = Screen();
  s.SetSolidLine();
  s.SetFillColor(7);
  s.Bar(kBoxLeft, kBoxTop, kBoxRight, bottom);
  s.SetColor(15);
  s.Rectangle(kBoxLeft, kBoxTop, kBoxRight, bottom);
  s.OutText(168, 168, title);
  s.Line(kBoxLeft, 179, kBoxRight, 179);
}

void DrawKeyHint(int keyX, int textX, int y, std::string_view keyName, std::string_view meaning) {
  Surface& s = Screen();
  s.SetColor(4);
  s.OutText(keyX, y, keyName);
  s.SetColor(8);
  s.OutText(textX, y, meaning);
}

void MessageBox(std::string_view title, std::string_view message) {
  DrawMessage(title, message);
  DrawKeyHint(168, 216, kHintY, "Enter", "Confirm");
  while (ReadKeyCode() != key::kEnter) {
  }
}

bool Confirm(std::string_view title, std::string_view message) {
  DrawMessage(title, message);
  DrawKeyHint(168, 184, kHintY, "Y", "Yes (Confirm)");
  DrawKeyHint(304, 320, kHintY, "N", "No (Cancel)");
  for (;;) {
    const KeyCode k = ReadKeyCode();
    if (k == 'y') return true;
    if (k == 'n') return false;
  }
}

}  // namespace wb
