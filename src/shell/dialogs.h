// The modal boxes shared by all screens: the dialog look, MessageBox and Confirm.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wb {

// Character cells of a message line that fit inside the box (x 168 to 471).
inline constexpr std::size_t kMessageCells = 38;

// A message as the box shows it: on one line when it fits, else broken at a space onto a
// second line; a text that does not fit even so is cut with "..." (and `cut` is set: the box
// does not show the whole text, which then goes whole to standard error).
struct MessageLines {
  std::string first;
  std::string second;
  bool cut = false;
};
// Lines of another width (a screen's notes) are fitted the same way.
MessageLines FitMessage(std::string_view message, std::size_t cells = kMessageCells);

// The last line of a box whose message names more files than it can show.
inline constexpr std::string_view kSeeFullList = "(see the full list on standard error)";

// A message that ends by naming files, as the box shows it: whole when it fits; else
// `counted`, the same message with the names counted instead ("... Left in CARS\: 3
// files."), when that fits; else the message's first line and kSeeFullList. Unless the
// whole message is shown, `cut` is set.
MessageLines FitFileListMessage(std::string_view message, std::string_view counted);

// The shared box: a bar in colour 7 from (160,160) to (479,bottom) outlined in colour 15,
// the title in colour 15 at (168,168) and a separator line from (160,179) to (479,179).
void DrawDialogBox(std::string_view title, int bottom);

// A key hint: the key's name in colour 4 at (keyX, y), what it does in colour 8 at (textX, y).
void DrawKeyHint(int keyX, int textX, int y, std::string_view keyName, std::string_view meaning);

// Draws the message box MessageBox shows, without waiting.
void DrawMessageBox(std::string_view title, std::string_view message);

// MessageBox for a message that names files (see FitFileListMessage): standard error has
// every name whenever the box does not.
void FileListMessageBox(std::string_view title, std::string_view message, std::string_view counted);

// Shows message under title and waits for Enter. A message too long for the box is cut to
// fit inside it and written whole to standard error.
void MessageBox(std::string_view title, std::string_view message);

// MessageBox for a message whose whole text matters (the fault found in a file): the box
// grows a line for each further 38 cells, broken as FitMessage breaks them, up to 24 lines;
// only a text longer still is cut, and written whole to standard error.
void LongMessageBox(std::string_view title, std::string_view message);

// Shows message under title and waits for lower-case y (true) or n (false).
bool Confirm(std::string_view title, std::string_view message);

}  // namespace wb
