#include "shell/dialogs.h"

#include <string>
#include <vector>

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
// The lines of a long message go one a row from the first of two on, up to a number that
// keeps the box's bottom above the frame's.
constexpr int kLineStep = kSecondOfTwoY - kFirstOfTwoY;
constexpr std::size_t kMostLongMessageLines = 24;
constexpr int kHintBelowText = kHintY - kSecondOfTwoY;
constexpr int kBottomBelowHint = kMessageBoxBottom - kHintY;

// Where the first line of a text longer than `cells` ends, and where the rest starts: at the
// last space that leaves the line within them, else mid-word.
struct LineBreak {
  std::size_t end;
  std::size_t rest;
};
LineBreak BreakLine(std::string_view text, std::size_t cells) {
  const std::size_t space = text.rfind(' ', cells);
  if (space == std::string_view::npos || space == 0) return {cells, cells};
  return {space, space + 1};
}

// Every line of a text broken to fit `cells`.
std::vector<std::string> BrokenLines(std::string_view text, std::size_t cells) {
  std::vector<std::string> lines;
  while (text.size() > cells) {
    const LineBreak at = BreakLine(text, cells);
    lines.emplace_back(text.substr(0, at.end));
    text.remove_prefix(at.rest);
  }
  lines.emplace_back(text);
  return lines;
}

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

// The box's one key, under its text.
void DrawConfirmHint(int y) {
  DrawKeyHint(168, 216, y, "Enter", "Confirm");
}

}  // namespace

MessageLines FitMessage(std::string_view message, std::size_t cells) {
  MessageLines lines;
  if (message.size() <= cells) {
    lines.first = std::string(message);
    return lines;
  }
  const LineBreak at = BreakLine(message, cells);
  lines.first = std::string(message.substr(0, at.end));
  std::string_view second = message.substr(at.rest);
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
    const LineBreak at = BreakLine(message, kMessageCells - kCutMark.size());
    lines.first = std::string(message.substr(0, at.end)) + std::string(kCutMark);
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
  DrawConfirmHint(kHintY);
}

void MessageBox(std::string_view title, std::string_view message) {
  DrawMessageBox(title, message);
  WaitForEnter();
}

void FileListMessageBox(std::string_view title, std::string_view message,
                        std::string_view counted) {
  DrawMessageLines(title, message, FitFileListMessage(message, counted));
  DrawConfirmHint(kHintY);
  WaitForEnter();
}

void LongMessageBox(std::string_view title, std::string_view message) {
  if (!FitMessage(message).cut) {
    MessageBox(title, message);
    return;
  }
  std::vector<std::string> lines = BrokenLines(message, kMessageCells);
  if (lines.size() > kMostLongMessageLines) {
    lines.resize(kMostLongMessageLines);
    lines.back() = lines.back().substr(0, kMessageCells - kCutMark.size()) + std::string(kCutMark);
    CurrentConsole().WriteErrorLine(std::string(title) + ": " + std::string(message));
  }
  const int lastLineY = kFirstOfTwoY + kLineStep * (static_cast<int>(lines.size()) - 1);
  const int hintY = lastLineY + kHintBelowText;
  DrawDialogBox(title, hintY + kBottomBelowHint);
  Surface& s = Screen();
  s.SetColor(15);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    s.OutText(kTextX, kFirstOfTwoY + kLineStep * static_cast<int>(i), lines[i]);
  }
  DrawConfirmHint(hintY);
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
