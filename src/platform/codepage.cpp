#include "platform/codepage.h"

#include <array>
#include <cstdio>

namespace wb {
namespace {

// Every byte's character, as the PC's character generator draws it.
constexpr std::array<char16_t, 256> kUnicodeOfCp437 = {
    // 0x00-0x1F: NUL, then the picture characters.
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    // 0x20-0x7E: ASCII; 0x7F: the house.
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  //
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  //
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    // 0x80-0xAF: accented letters, currency and punctuation.
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    // 0xB0-0xDF: shades and box drawing.
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    // 0xE0-0xFF: Greek letters and mathematical signs; 0xFF is the no-break space.
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the sequence a lead byte starts, the lead's payload bits and the smallest code
// point that needs that length (a smaller one is an overlong form); length 0 for a byte that
// cannot start a sequence.
struct SequenceStart {
  int length;
  char32_t bits;
  char32_t smallest;
};

// The masks test the lead's high bits, shortest form first: 0xE2 & 0xF0 is 0xE0, so 0xE2 starts
// three bytes with payload 2. Bytes 0x80-0xBF and 0xF8-0xFF match no pattern.
SequenceStart StartOf(unsigned char lead) {
  if (lead < 0x80) return {1, lead, 0};
  if ((lead & 0xE0) == 0xC0) return {2, lead & 0x1Fu, 0x80};
  if ((lead & 0xF0) == 0xE0) return {3, lead & 0x0Fu, 0x800};
  if ((lead & 0xF8) == 0xF0) return {4, lead & 0x07u, 0x10000};
  return {0, 0, 0};
}

// One code point from text at `at`, advancing `at`; nothing for an ill-formed sequence (a
// stray continuation byte, a sequence cut short, an overlong form, a surrogate).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  // Needs at < text.size(). The lead is consumed even when the sequence then fails, so a caller's
  // loop moves forward on every call.
  const SequenceStart start = StartOf(static_cast<unsigned char>(text[at++]));
  if (start.length == 0) return std::nullopt;
  char32_t codePoint = start.bits;
  for (int extra = start.length - 1; extra > 0; --extra) {
    // The byte that breaks a sequence is not consumed, since it may itself start the next
    // character.
    if (at >= text.size() || !IsContinuation(static_cast<unsigned char>(text[at]))) {
      return std::nullopt;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[at++]) & 0x3Fu);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // These faults show only in the assembled value: C0 80 gives 0, below the 0x80 that needs two
  // bytes, and F4 90 80 80 gives 0x110000, past the last code point.
  if (codePoint < start.smallest || codePoint > kLastCodePoint || surrogate) return std::nullopt;
  return codePoint;
}

std::string CodePointName(char32_t codePoint) {
  // The longest result, "U+" with eight hex digits and the terminator, takes 11 of the 16 bytes;
  // short values are padded, as in U+0041.
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

}  // namespace

char32_t UnicodeOfCp437(uint8_t byte) {
  return kUnicodeOfCp437[byte];
}

std::optional<uint8_t> Cp437OfUnicode(char32_t codePoint) {
  // The table maps this range to itself, so the search can be skipped. 0x7F is left out because
  // byte 0x7F stands for U+2302; control codes such as U+000A are not in the table and give
  // nothing.
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<uint8_t>(codePoint);
  for (std::size_t byte = 0; byte < kUnicodeOfCp437.size(); ++byte) {
    if (kUnicodeOfCp437[byte] == codePoint) return static_cast<uint8_t>(byte);
  }
  return std::nullopt;
}

uint8_t TypedCharacterCode(char32_t codePoint) {
  const std::optional<uint8_t> byte = Cp437OfUnicode(codePoint);
  // The test is on the byte, not the code point: U+263A is found as byte 1 and gives 0, while
  // U+00E9 gives 0x82.
  if (!byte || *byte < 0x20 || *byte == 0x7F) return 0;
  return *byte;
}

std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view utf8) {
  std::vector<char32_t> codePoints;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::optional<char32_t> codePoint = NextCodePoint(utf8, at);
    // One bad sequence discards everything decoded so far. An empty text is valid and gives an
    // empty vector.
    if (!codePoint) return std::nullopt;
    codePoints.push_back(*codePoint);
  }
  return codePoints;
}

std::vector<char32_t> DecodeUtf8Leniently(std::string_view utf8) {
  std::vector<char32_t> codePoints;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t start = at;
    if (const std::optional<char32_t> codePoint = NextCodePoint(utf8, at)) {
      codePoints.push_back(*codePoint);
    } else {
      // Resumes one byte after the failed start, wherever NextCodePoint stopped, so each later
      // byte is tried as a lead: E2 82 41 yields just U+0041.
      at = start + 1;
    }
  }
  return codePoints;
}

// Expects a code point up to 0x10FFFF that is no surrogate. The lead takes the bits left above the
// six-bit groups: U+00E9 becomes C3 A9, and U+2302 becomes E2 8C 82.
std::string EncodeUtf8(char32_t codePoint) {
  std::string utf8;
  if (codePoint < 0x80) {
    utf8 += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    utf8 += static_cast<char>(0xC0 | (codePoint >> 6));
    utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    utf8 += static_cast<char>(0xE0 | (codePoint >> 12));
    utf8 += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    utf8 += static_cast<char>(0xF0 | (codePoint >> 18));
    utf8 += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    utf8 += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return utf8;
}

namespace {

// Every byte's character as UTF-8, worked out once: the JSON and the CSV of many cars turn
// every text byte, and a string built per character cost more than the rest of the texts.
// Every character of the code page lies below U+10000, in at most three bytes.
struct Utf8OfByte {
  std::array<char, 3> bytes;
  uint8_t length;
};
constexpr std::array<Utf8OfByte, 256> kUtf8OfCp437 = [] {
  std::array<Utf8OfByte, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    const char32_t c = kUnicodeOfCp437[byte];
    const auto unit = [](char32_t bits) { return static_cast<char>(bits); };
    if (c < 0x80) {
      table[byte] = {{unit(c), 0, 0}, 1};
    } else if (c < 0x800) {
      table[byte] = {{unit(0xC0 | c >> 6), unit(0x80 | (c & 0x3F)), 0}, 2};
    } else {
      table[byte] = {{unit(0xE0 | c >> 12), unit(0x80 | (c >> 6 & 0x3F)), unit(0x80 | (c & 0x3F))},
                     3};
    }
  }
  return table;
}();

}  // namespace

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (const char byte : bytes) {
    const Utf8OfByte& encoded = kUtf8OfCp437[static_cast<uint8_t>(byte)];
    utf8.append(encoded.bytes.data(), encoded.length);
  }
  return utf8;
}

Cp437Text Utf8ToCp437(std::string_view utf8) {
  const std::optional<std::vector<char32_t>> codePoints = DecodeUtf8(utf8);
  if (!codePoints) return {std::nullopt, "the text is not valid UTF-8"};
  std::string bytes;
  for (const char32_t codePoint : *codePoints) {
    const std::optional<uint8_t> byte = Cp437OfUnicode(codePoint);
    // Byte 0 is in the table but is refused here, so a text holding U+0000 fails, and the bytes
    // returned never contain a NUL.
    if (!byte || *byte == 0) {
      // The character itself is shown only when it is visible.
      const std::string shown = codePoint >= 0xA0 ? " (" + EncodeUtf8(codePoint) + ")" : "";
      return {std::nullopt, "the game's character set has no " + CodePointName(codePoint) + shown};
    }
    bytes += static_cast<char>(*byte);
  }
  // Success is told by `bytes` holding a value, not by its length: an empty text gives an empty
  // string.
  return {bytes, {}};
}

}  // namespace wb
