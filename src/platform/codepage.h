// The character set of the game's files and of the 8x8 font: code page 437, mapped to and from
// Unicode. This is the one table; the window maps typed characters through it, and the
// command-line export and import write and read car texts through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

// The character byte b stands for. Bytes 1-31 and 127 are the PC's picture characters
// (smileys, arrows, the house), not control codes, so every byte 1-255 has its own character;
// byte 0 maps to U+0000.
char32_t UnicodeOfCp437(uint8_t byte);
// The byte of a character, when code page 437 has it.
std::optional<uint8_t> Cp437OfUnicode(char32_t codePoint);

// The key code a character typed on the keyboard gives: the printable ASCII characters and the
// code page's characters from 128 up. The picture characters 1-31 and 127 give 0 (none), since
// their bytes are the key codes of Enter, Tab, Esc and Backspace.
uint8_t TypedCharacterCode(char32_t codePoint);

// The code points of a UTF-8 text; an ill-formed sequence gives nothing.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view utf8);
// The same, read leniently: an ill-formed byte is skipped (for keyboard input).
std::vector<char32_t> DecodeUtf8Leniently(std::string_view utf8);
std::string EncodeUtf8(char32_t codePoint);

// Code page 437 bytes as UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

// UTF-8 as code page 437 bytes, or the reason it cannot be: the text is not UTF-8, or it holds
// a character the code page lacks (named in the reason, with its U+ number).
struct Cp437Text {
  std::optional<std::string> bytes;
  std::string error;
};
Cp437Text Utf8ToCp437(std::string_view utf8);

}  // namespace wb
