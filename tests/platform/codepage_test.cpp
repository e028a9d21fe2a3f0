/*
 * Checks the mapping between the single bytes of code page 437 and Unicode, from one character up
 * to whole texts in UTF-8. The byte mapping is first shown to be one to one and sampled against
 * known characters; the text conversions are then run there and back over the bytes 1 to 255.
 * Typed characters and lenient decoding have tests of their own, because they answer unusable
 * input with 0 or by leaving it out, where the strict text conversion gives an error.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <set>

namespace wb {
namespace {

TEST(CodepageTest, EveryByteHasItsOwnCharacterAndComesBack) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t codePoint = UnicodeOfCp437(static_cast<uint8_t>(byte));
    EXPECT_TRUE(seen.insert(codePoint).second) << "byte " << byte << " shares its character";
    EXPECT_EQ(Cp437OfUnicode(codePoint), byte) << "byte " << byte;
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(byte))), EncodeUtf8(codePoint))
        << "byte " << byte;
  }
}

TEST(CodepageTest, KnownCharacters) {
  const struct {
    uint8_t byte;
    char32_t codePoint;
  } cases[] = {
      {'A', U'A'},       {']', U']'},       {0x01, U'\u263A'}, {0x1F, U'\u25BC'},
      {0x7F, U'\u2302'}, {0x82, U'\u00E9'}, {0x9E, U'\u20A7'}, {0xB3, U'\u2502'},
      {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(UnicodeOfCp437(c.byte), c.codePoint) << int{c.byte};
  EXPECT_FALSE(Cp437OfUnicode(U'\u20AC')) << "the euro sign";
  EXPECT_FALSE(Cp437OfUnicode(U'\t')) << "control codes are not the picture characters";
}

TEST(CodepageTest, TypedCharactersNeverBecomeControlKeys) {
  EXPECT_EQ(TypedCharacterCode(U'a'), 'a');
  EXPECT_EQ(TypedCharacterCode(U'\u00E9'), 130);
  EXPECT_EQ(TypedCharacterCode(U'\u03B1'), 224) << "alpha";
  EXPECT_EQ(TypedCharacterCode(U'\u266A'), 0) << "the note is byte 13, the key code of Enter";
  EXPECT_EQ(TypedCharacterCode(U'\u2302'), 0) << "the house is byte 127";
  EXPECT_EQ(TypedCharacterCode(U'\u20AC'), 0);
}

TEST(CodepageTest, TextsGoBothWays) {
  // Starts at 1 because a NUL is refused on the way back, which would fail the whole text; the
  // refusal has its own check in the next test.
  std::string everyByte;
  for (int byte = 1; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  const Cp437Text back = Utf8ToCp437(Cp437ToUtf8(everyByte));
  ASSERT_TRUE(back.bytes) << back.error;
  EXPECT_EQ(*back.bytes, everyByte);
  EXPECT_EQ(Cp437ToUtf8("Caf\x82"), "Caf\xC3\xA9");
}

TEST(CodepageTest, TextsTheCodePageCannotHoldAreRefusedWithTheReason) {
  const struct {
    const char* utf8;
    const char* error;
  } cases[] = {
      {"\xE2\x82\xAC", "no U+20AC (\xE2\x82\xAC)"},
      {"a\tb", "no U+0009"},
      {"\xC0\xAF", "not valid UTF-8"},      // overlong "/"
      {"\x80", "not valid UTF-8"},          // a lone continuation byte
      {"\xED\xA0\x80", "not valid UTF-8"},  // a surrogate
      {"\xE2\x82", "not valid UTF-8"},      // cut short
  };
  for (const auto& c : cases) {
    const Cp437Text mapped = Utf8ToCp437(c.utf8);
    EXPECT_FALSE(mapped.bytes) << c.utf8;
    EXPECT_NE(mapped.error.find(c.error), std::string::npos) << mapped.error;
  }
  // The length is given because a view made from the bare literal would stop at the NUL and hold
  // only "a".
  const Cp437Text nul = Utf8ToCp437(std::string_view("a\0b", 3));
  EXPECT_FALSE(nul.bytes) << "a NUL would end the text in the file";
  EXPECT_NE(nul.error.find("U+0000"), std::string::npos) << nul.error;
}

TEST(CodepageTest, LenientDecodingSkipsWhatIsNotUtf8) {
  // The letter after \x80 must not be a hex digit, or the compiler would read it as part of the
  // escape; z ends it.
  EXPECT_EQ(DecodeUtf8Leniently("a\x80z\xC3\xA9"), (std::vector<char32_t>{U'a', U'z', U'\u00E9'}));
  EXPECT_FALSE(DecodeUtf8("a\x80z"));
}

}  // namespace
}  // namespace wb
