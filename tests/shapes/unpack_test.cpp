// The unpacker on hand-packed streams: each run-length escape, both stage-1 modes, the prefix
// code (widths of 1 bit and of more than 8, the additive flag), several passes, and every way
// a broken stream is refused.
#include "shapes/unpack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/shape_builder.h"

namespace wb::shapes {
namespace {

using test::Bytes;
using test::PackedFile;
using test::PrefixCodePassBuilder;
using test::RunLengthPassBuilder;

// Escapes 1..5 of the run-length passes below.
const Bytes kEscapes = {0xE1, 0xE2, 0xE3, 0xE4, 0xE5};

// Every stream here is made by the pass builders or written out byte by byte, then goes through
// Unpack by way of this helper or Refusal. This one is for streams that must unpack: a refusal
// fails the test with its text, and the empty result lets the caller's comparison run without
// touching a value that is not there.
Bytes Unpacked(const Bytes& packed) {
  const ShapeResult<std::vector<uint8_t>> result = Unpack(packed);
  EXPECT_TRUE(result) << result.Error();
  return result ? *result : Bytes{};
}

// The counterpart of Unpacked for streams that must fail. Callers search the text for a part of
// it, since a refusal inside a pass starts with which pass it was.
std::string Refusal(const Bytes& packed) {
  const ShapeResult<std::vector<uint8_t>> result = Unpack(packed);
  EXPECT_FALSE(result);
  return result.Error();
}

// The parentheses matter: with braces, Bytes{count, value} would be a list of two bytes instead of
// count copies.
Bytes Repeat(std::size_t count, uint8_t value) {
  return Bytes(count, value);
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

TEST(RunLengthPass, ExpandsEachEscapeOfStageTwo) {
  struct Case {
    const char* name;
    RunLengthPassBuilder pass;
    Bytes expected;
  };
  // Each case copies this base before adding to it, so no case sees the data of another. Stage 1
  // is skipped so that escape 2 reaches stage 2.
  const RunLengthPassBuilder base = RunLengthPassBuilder().Escapes(kEscapes).SkipStageOne();
  // For example, 9, then CountedRun(5, 7), then 9 gives 9, 7, 7, 7, 7, 7, 9. A run of 300 needs
  // escape 3, because a count byte ends at 255. Cases that use 0xE1, 0xE2 or 0xE5 as the value
  // check that the byte an escape repeats is taken as data and not as another escape.
  const std::vector<Case> cases = {
      {"literal bytes", RunLengthPassBuilder(base).Literal({1, 2, 3}), {1, 2, 3}},
      {"escape 1: a count byte, then the value",
       RunLengthPassBuilder(base).Literal({9}).CountedRun(5, 7).Literal({9}),
       Join({{9}, Repeat(5, 7), {9}})},
      {"escape 1 with a count of 0", RunLengthPassBuilder(base).CountedRun(0, 7).Literal({1}), {1}},
      {"escape 2 without stage 1: one copy (an escape byte as data)",
       RunLengthPassBuilder(base).ShortRun(2, 0xE1).ShortRun(2, 0xE2),
       {0xE1, 0xE2}},
      {"escape 3: a 16-bit count, then the value", RunLengthPassBuilder(base).LongRun(300, 0x55),
       Repeat(300, 0x55)},
      {"escape 4: three copies", RunLengthPassBuilder(base).ShortRun(4, 8), Repeat(3, 8)},
      {"escape 5: four copies", RunLengthPassBuilder(base).ShortRun(5, 0xE5), Repeat(4, 0xE5)},
  };
  // The expected bytes are compared whole, so a run that is one copy too long or too short fails
  // as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Unpacked(c.pass.Build()), c.expected);
  }
}

TEST(RunLengthPass, StageOneRepeatsRunsThatStageTwoThenExpands) {
  // The run "1, escape 4, 6" is output three times, and each copy's escape then gives three 6s.
  const Bytes packed = RunLengthPassBuilder()
                           .Escapes(kEscapes)
                           .Literal({0})
                           .RepeatedRun({1, 0xE4, 6}, 3, 4)
                           .CountedRun(2, 9)
                           .Build();
  // The 0, three copies of 1, 6, 6, 6 and the two 9s make 1 + 3 × 4 + 2 = 15 bytes. The 4 given to
  // RepeatedRun matches what one copy comes to after stage 2, not the 3 bytes it takes in the
  // stream.
  EXPECT_EQ(Unpacked(packed), (Bytes{0, 1, 6, 6, 6, 1, 6, 6, 6, 1, 6, 6, 6, 9, 9}));
}

TEST(RunLengthPass, WithoutStageOneTheRunMarkerIsAnEscapeOfStageTwo) {
  // The same bytes read with stage 1 skipped: escape 2 is one copy of the byte after it.
  const Bytes packed =
      RunLengthPassBuilder().Escapes(kEscapes).SkipStageOne().Raw({0xE2, 1, 0xE2, 3}, 2).Build();
  // With stage 1 on, the same four bytes would be the run "1" with its end marker and a count of
  // 3, which gives 1, 1, 1.
  EXPECT_EQ(Unpacked(packed), (Bytes{1, 3}));
}

TEST(RunLengthPass, StopsAtItsOutputSizeAndIgnoresWhatFollows) {
  // The data holds four literal bytes, but the declared output size is 2, so 3 and 4 are left
  // unread without a refusal.
  const Bytes packed =
      RunLengthPassBuilder().Escapes(kEscapes).Literal({1, 2}).Raw({3, 4}).OutputSize(2).Build();
  EXPECT_EQ(Unpacked(packed), (Bytes{1, 2}));
}

TEST(PrefixCodePass, DecodesCanonicalCodesOfWidthOneAndOfMoreThanEightBits) {
  // Widths 1, 2, 3, two codes of 10 bits and two of 13: 0, 10, 110, 1110000000, 1110000001,
  // 1110000010000 and 1110000010001 (codes wider than the decoder's look-up table, too).
  const Bytes output = {'a', 'b', 'a', 'c', 'd', 'e', 'a', 'e', 'f', 'g', 'b', 'g', 'a'};
  // Each code is the one before plus 1, shifted left by the growth in width. After 110 comes 111,
  // shifted by 7 to give 1110000000; after 1110000001 comes 1110000010, shifted by 3 to give
  // 1110000010000.
  const Bytes packed =
      PrefixCodePassBuilder()
          .Code({{'a', 1}, {'b', 2}, {'c', 3}, {'d', 10}, {'e', 10}, {'f', 13}, {'g', 13}})
          .Encode(output)
          .Build();
  EXPECT_EQ(Unpacked(packed), output);
  // The stream ending inside a long code: one whole byte, "a" and 7 bits of "f".
  const Bytes cut =
      PrefixCodePassBuilder().Code({{'a', 1}, {'f', 13}}).RawBits("01000000").OutputSize(2).Build();
  // With only two codes, "f" is a 1 followed by twelve 0s. The byte 01000000 therefore holds "a"
  // and a valid start of "f", and the refusal must report the one byte decoded so far.
  EXPECT_NE(Refusal(cut).find("the bit stream ends after 1 of its 2 bytes"), std::string::npos);
}

// The bits are spelled by hand instead of by Encode, so a mistake shared by the test's encoder and
// the decoder would still show.
TEST(PrefixCodePass, SpellsTheCanonicalCodeAsTheFormatSays) {
  // Two codes of width 2 and two of width 3: 00, 01, then (01 + 1) << 1 = 100 and 101.
  const Bytes packed = PrefixCodePassBuilder()
                           .Code({{'w', 2}, {'x', 2}, {'y', 3}, {'z', 3}})
                           .RawBits(
                               "101"
                               "00"
                               "100"
                               "01")
                           .OutputSize(4)
                           .Build();
  // The stream splits into 101, 00, 100 and 01, which are z, w, y and x. Those are 10 bits, so the
  // output size of 4 is what ends the decoding, not the end of the last byte.
  EXPECT_EQ(Unpacked(packed), (Bytes{'z', 'w', 'y', 'x'}));
}

TEST(PrefixCodePass, AddsEachValueToThePreviousByteWhenAdditive) {
  // A ramp 10, 11, ..., 20 wrapping past 255 on the way back: differences 10, then 1s, then
  // 236 (= -20).
  Bytes output;
  for (uint8_t v = 10; v <= 20; ++v) output.push_back(v);
  // From 20 to 0 the difference is -20, stored as 236: 20 + 236 = 256, which is 0 in a byte. The
  // next step, from 0 to 250, is stored as 250.
  output.push_back(0);
  output.push_back(250);
  const Bytes packed = PrefixCodePassBuilder().Additive().ForBytes(output).Build();
  // The first difference, 10, is also the first byte, so the running sum has to start from 0.
  EXPECT_EQ(Unpacked(packed), output);
}

TEST(PackedFile, RunsEveryPassOnTheOutputOfTheOneBefore) {
  // 2 + 40 + 1 + 600 = 643 bytes. The long run's value is 0xE1, the same byte as escape 1, so data
  // that looks like an escape has to survive both passes.
  const Bytes final = Join({{1, 2}, Repeat(40, 0), {3}, Repeat(600, 0xE1)});
  const Bytes runLength = RunLengthPassBuilder()
                              .Escapes(kEscapes)
                              .SkipStageOne()
                              .Literal({1, 2})
                              .CountedRun(40, 0)
                              .Literal({3})
                              .LongRun(600, 0xE1)
                              .Build();
  // Packing goes in the reverse order of unpacking. The prefix code wraps the whole run-length
  // pass, header included, so undoing it gives the input of the second pass.
  const Bytes prefix = PrefixCodePassBuilder().ForBytes(runLength).Build();
  EXPECT_EQ(Unpacked(PackedFile(2, final.size(), prefix)), final);
}

TEST(PackedFile, ThreePassesAndTheHelperThatPacksAnyBytes) {
  Bytes final;
  // Every seventh byte is 0xFF and the others rise slowly from 0 to 59, so the helper gets short
  // runs as well as many different values.
  for (int i = 0; i < 3000; ++i) final.push_back(static_cast<uint8_t>(i % 7 == 0 ? 0xFF : i / 50));
  const Bytes twoPasses = test::PackTwoPasses(final);
  EXPECT_EQ(Unpacked(twoPasses), final);
  // One more prefix-code pass in front of the two-pass file's first pass.
  const Bytes inner(twoPasses.begin() + 4, twoPasses.end());
  // The multi-pass header is left out of what gets wrapped, because a file has just one, in front
  // of its first pass. PackedFile writes a new one that declares 3 passes and the same final size.
  const Bytes third = PrefixCodePassBuilder().ForBytes(inner).Build();
  EXPECT_EQ(Unpacked(PackedFile(3, final.size(), third)), final);
}

TEST(Unpack, RefusesBrokenStreamsSayingWhatIsWrong) {
  const RunLengthPassBuilder runLength = RunLengthPassBuilder().Escapes(kEscapes).SkipStageOne();
  // A sound pass that gives the two bytes "ab". It is used below where the fault lies around a
  // pass and not inside it.
  const Bytes goodPrefix =
      PrefixCodePassBuilder().Code({{'a', 1}, {'b', 1}}).Encode({'a', 'b'}).Build();
  // The header still declares 3 source bytes after the last one is dropped, so the length check
  // must notice before anything is expanded.
  Bytes cutPass = RunLengthPassBuilder(runLength).Literal({1, 2, 3}).Build();
  cutPass.resize(cutPass.size() - 1);
  struct Case {
    const char* name;
    Bytes packed;
    // A part of the expected refusal, not the whole text.
    const char* message;
  };
  // Some of the numbers: 0x82 is a pass count of 2 with the high bit marking a multi-pass file.
  // Three codes of 1 bit cannot exist, as there are only 0 and 1. Twenty "a"s of 1 bit cut to one
  // byte leave 8 of them. With a = 0 and b = 10, the bits 11 belong to no byte, and they start at
  // bit 1, after the first "a". In the last case pass 1 works, but its 2 bytes are too few for the
  // header of pass 2.
  const std::vector<Case> cases = {
      {"an empty file", {}, "the packed file is empty"},
      {"a pass of another kind", {3, 1, 0, 0}, "pass 1 of 1: its kind is 3"},
      {"a cut pass header", {1, 1}, "pass 1 of 1: its header is cut short"},
      {"a cut multi-pass header", {0x82, 1}, "the packed file's header is cut short"},
      {"no pass", PackedFile(0, 0, {}), "the packed file declares no pass"},
      {"an output size over the cap", RunLengthPassBuilder(runLength).OutputSize(0xFFFFFF).Build(),
       "pass 1 of 1: it unpacks to 16777215 bytes, more than the 4194304 bytes"},
      {"a final size over the cap", PackedFile(1, 5u << 20, goodPrefix),
       "the packed file declares 5242880 bytes, more than the 4194304 bytes"},
      {"a run-length header cut short", {1, 3, 0, 0, 3, 0}, "the run-length header is cut short"},
      {"run-length data shorter than its source length", cutPass,
       "the run-length data should be 3 bytes, but only 2 follow"},
      {"run-length data that ends before the output",
       RunLengthPassBuilder(runLength).Literal({1, 2}).OutputSize(3).Build(),
       "the data ends after 2 of its 3 bytes"},
      {"an escape sequence cut short", RunLengthPassBuilder(runLength).Raw({0xE3, 5, 0}, 5).Build(),
       "the data ends inside the escape sequence at byte 0"},
      {"a run past the output size",
       RunLengthPassBuilder(runLength).Literal({1}).CountedRun(9, 2).OutputSize(5).Build(),
       "the escape sequence at byte 1 runs past the end of the 5 bytes"},
      {"a repeated run without its end",
       RunLengthPassBuilder().Escapes(kEscapes).Raw({0xE2, 1, 2}, 3).Build(),
       "stage 1 has a repeated run at byte 0 without its end and count"},
      {"a repeated run without its count",
       RunLengthPassBuilder().Escapes(kEscapes).Raw({0xE2, 1, 0xE2}, 1).Build(),
       "stage 1 has a repeated run at byte 0 without its end and count"},
      {"a prefix-code header cut short", {2, 1, 0, 0, 3, 1}, "the prefix-code header is cut short"},
      {"an alphabet cut short",
       {2, 1, 0, 0, 2, 1, 2, 'a', 'b'},
       "the prefix code's alphabet of 3 bytes is cut short"},
      {"more codes than a width has room for",
       PrefixCodePassBuilder().Code({{'a', 1}, {'b', 1}}).CountOfWidth(1, 3).Build(),
       "the prefix code is not valid: it has more codes of 1 bits than there are numbers left"},
      {"codes wider than 63 bits",
       PrefixCodePassBuilder().Code({{'a', 1}}).LongestWidth(64).CountOfWidth(64, 1).Build(),
       "it has codes of 64 bits, more than the 63 it may have"},
      {"a bit stream that ends early",
       PrefixCodePassBuilder()
           .Code({{'a', 1}, {'b', 1}})
           .Encode(Bytes(20, 'a'))
           .CutStreamTo(1)
           .Build(),
       "the bit stream ends after 8 of its 20 bytes"},
      {"a code no byte has",
       PrefixCodePassBuilder()
           .Code({{'a', 1}, {'b', 2}})
           .RawBits("0"
                    "11")
           .OutputSize(2)
           .Build(),
       "the bit stream has a code that no byte has, at bit 1"},
      {"passes that disagree with the declared size", PackedFile(1, 3, goodPrefix),
       "the passes give 2 bytes, but the packed file declares 3 bytes"},
      {"a failing second pass", PackedFile(2, 2, goodPrefix),
       "pass 2 of 2: its header is cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // When the text does not match, the stream is refused a second time to print the whole text
    // that came back.
    EXPECT_NE(Refusal(c.packed).find(c.message), std::string::npos) << Refusal(c.packed);
  }
}

TEST(Unpack, ManyRunsCannotGrowStageOnePastTheCap) {
  // Each repeated run of 255 bytes repeated 255 times gives 65,025 bytes: 70 of them are past
  // 4 MiB, from a pass of about 18 KB.
  RunLengthPassBuilder pass;
  // The small output size keeps the check on the declared size out of the way, so only the limit
  // on stage 1's own buffer can refuse this pass.
  pass.Escapes(kEscapes).OutputSize(16);
  // 64 runs give 4,161,600 bytes, still under 4,194,304; the 65th passes it with 4,226,625.
  // Checking a single run on its own would never notice, so the limit has to hold for the running
  // total.
  for (int i = 0; i < 70; ++i) pass.RepeatedRun(Bytes(255, 1), 255);
  EXPECT_NE(Refusal(pass.Build()).find("stage 1 repeats its runs to more than 4194304 bytes"),
            std::string::npos);
}

}  // namespace
}  // namespace wb::shapes
