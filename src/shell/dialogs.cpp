#include "shell/dialogs.h"

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/surface.h"

namespace wb {
namespace {

constexpr int kBoxLeft = 160;
constexpr int kBoxTop = 160;
constexpr int kBoxRight = 479;
constexpr int kMessageBoxBottom = 223;
constexpr int kTextX = 168;
constexpr int kMessageY = 192;
// A message on two lines moves up, so that both stand clear of the title line and the hints.
constexpr int kFirstOfTwoY = 184;
constexpr int kSecondOfTwoY = 195;
constexpr int kHintY = 208;
constexpr std::string_view kCutMark = "...";

void DrawMessageLines(std::string_view title, std::string_view message, const MessageLines& lines) {
  DrawDialogBox(title, kMessageBoxBottom);
  Surface& s = Screen();
  s.SetColor(15);
  if (lines.second.empty()) {
    s.OutText(kTextX, kMessageY, lines.first);
  } else {
    s.OutText(kTextX, kFirstOfTwoY, lines.first);
    s.OutText(kTextX, kSecondOfTwoY, lines.second);
  }
  // The user can still read the whole text, on standard error.
  if (lines.cut) CurrentConsole().WriteErrorLine(std::string(title) + ": " + std::string(message));
}

void DrawMessage(std::string_view title, std::string_view message) {
  DrawMessageLines(title, message, FitMessage(message));
}

void WaitForEnter() {
  while (ReadKeyCode() != key::kEnter) {
  }
}

}  // namespace

MessageLines FitMessage(std::string_view message, std::size_t cells) {
  MessageLines lines;
  if (message.size() <= cells) {
    lines.first = std::string(message);
    return lines;
  }
  // Break at the last space that leaves the first line within the box, else mid-word.
  std::size_t cut = message.rfind(' ', cells);
  std::size_t rest = cut + 1;
  if (cut == std::string_view::npos || cut == 0) {
    cut = cells;
    rest = cells;
  }
  lines.first = std::string(message.substr(0, cut));
  std::string_view second = message.substr(rest);
  if (second.size() > cells) {
    lines.cut = true;
    second = second.substr(0, cells - kCutMark.size());
    lines.second = std::string(second) + std::string(kCutMark);
  } else {
    lines.second = std::string(second);
  }
  return lines;
}

MessageLines FitFileListMessage(std::string_view message, std::string_view counted) {
  const MessageLines whole = FitMessage(message);
  if (!whole.cut) return whole;
  MessageLines lines = FitMessage(counted);
  if (counted.empty() || lines.cut) {
    // The start of the message, cut at a space with the mark that it goes on.
    const std::size_t room = kMessageCells - kCutMark.size();
    const std::size_t space = message.rfind(' ', room);
    const std::size_t cut = space == std::string_view::npos || space == 0 ? room : space;
    lines.first = std::string(message.substr(0, cut)) + std::string(kCutMark);
    lines.second = std::string(kSeeFullList);
  }
  lines.cut = true;
  return lines;
}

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

void DrawMessageBox(std::string_view title, std::string_view message) {
  DrawMessage(title, message);
  DrawKeyHint(168, 216, kHintY, "Enter", "Confirm");
}

void MessageBox(std::string_view title, std::string_view message) {
  DrawMessageBox(title, message);
  WaitForEnter();
}

void FileListMessageBox(std::string_view title, std::string_view message,
                        std::string_view counted) {
  DrawMessageLines(title, message, FitFileListMessage(message, counted));
  DrawKeyHint(168, 216, kHintY, "Enter", "Confirm");
  WaitForEnter();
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
