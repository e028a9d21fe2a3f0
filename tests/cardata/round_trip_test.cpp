// Loader and saver agree: generated cars come back from a save unchanged, a loaded file saved
// again keeps its record byte for byte, and the bytes no screen interprets are carried along.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "support/car_builder.h"
#include "support/temp_dir.h"

namespace wb::test {
namespace {

// Drives LoadCarFile and SaveCarFile against each other through the one global car. Random cars
// are saved and loaded back, built files are loaded, saved, loaded and saved again, and files with
// fixed filler bytes are edited between load and save. The car is reset before a generated car is
// loaded back, so a match cannot come from data left in memory. The random engines have constant
// seeds, so a failing car number can be reproduced with the same standard library.
constexpr int kGeneratedCars = 200;

// Any byte a file can hold in a text: everything but NUL and the line separator.
std::string RandomText(std::mt19937& random, std::size_t maxLength) {
  // Both ends are included, so empty texts and texts of exactly maxLength occur.
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::uniform_int_distribution<int> byte(1, 255);
  std::string text(length(random), ' ');
  for (char& c : text) {
    // Draws again on a separator, which would split the text in two on loading. NUL is outside the
    // range drawn from.
    do c = static_cast<char>(byte(random));
    while (c == ']');
  }
  return text;
}

// The lengths are parameters because one test stays within the program's limits and another goes
// beyond them.
CarTexts RandomTexts(std::mt19937& random, std::size_t lineLength, std::size_t shortLength,
                     std::size_t longLength) {
  CarTexts texts;
  for (auto& line : texts.description) line = RandomText(random, lineLength);
  texts.shortName = RandomText(random, shortLength);
  texts.longName = RandomText(random, longLength);
  return texts;
}

// States what the loader should make of overlong texts; substr leaves shorter ones as they are.
CarTexts CutToLimits(CarTexts texts) {
  for (auto& line : texts.description) line = line.substr(0, kDescriptionLineLength);
  texts.shortName = texts.shortName.substr(0, kShortNameLength);
  texts.longName = texts.longName.substr(0, kLongNameLength);
  return texts;
}

std::array<std::string_view, 4> Shuffled(std::mt19937& random) {
  std::array<std::string_view, 4> tags = {"simd", "edes", "gsna", "gnam"};
  std::shuffle(tags.begin(), tags.end(), random);
  return tags;
}

// The record of a file in the saver's layout.
std::vector<uint8_t> SimBytesOf(const std::vector<uint8_t>& file) {
  // Skips the 38 header bytes and takes the 776 of the record. The file must hold at least 814
  // bytes with simd first, which a built file with shuffled data need not have.
  return {file.begin() + 38, file.begin() + 814};
}

class RoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCarState(); }
  void TearDown() override { ResetCarState(); }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  TempDir dir_;
};

TEST_F(RoundTripTest, SavedCarsLoadBackUnchanged) {
  std::mt19937 random(20240);
  for (int n = 0; n < kGeneratedCars; ++n) {
    SCOPED_TRACE("car " + std::to_string(n));
    ResetCarState();
    for (std::size_t i = 0; i < kSimDataSize; ++i) SimData()[i] = static_cast<uint8_t>(random());
    Car().carTexts = RandomTexts(random, kDescriptionLineLength, kShortNameLength, kLongNameLength);
    // A copy, taken before the reset below wipes the car.
    const CarState saved = Car();
    ASSERT_TRUE(SaveCarFile(PathOf("CARTRIP.RES")));

    ResetCarState();
    const CarFileResult loaded = LoadCarFile(PathOf("CARTRIP.RES"));
    ASSERT_TRUE(loaded) << loaded.message;
    // Compares from byte 38 on, because loading rewrites the header in front of the record.
    EXPECT_TRUE(std::equal(saved.carImage.begin() + 38, saved.carImage.end(), SimData()));
    EXPECT_EQ(Car().carTexts, saved.carTexts);
  }
}

TEST_F(RoundTripTest, LoadedFilesSavedAgainKeepTheirRecordAndTexts) {
  std::mt19937 random(4711);
  for (int n = 0; n < kGeneratedCars; ++n) {
    SCOPED_TRACE("car " + std::to_string(n));
    // Any order, and texts longer than the limits (the loader cuts them).
    const CarTexts written = RandomTexts(random, 40, 6, 24);
    CarFileBuilder builder;
    builder.SimPattern(static_cast<uint32_t>(n)).Texts(written);
    builder.HeaderOrder(Shuffled(random)).DataOrder(Shuffled(random));
    const auto original = builder.Build();
    // Guards the generator: nine lines of 40 with their breaks and a NUL are 370 bytes, the names
    // at most 7 and 25, so a file reaches 814 + 402 = 1216 at most.
    ASSERT_LT(original.size(), 2048u);
    const auto path = WriteCarBytes(dir_.Path(), "ORIG", original);

    ResetCarState();
    ASSERT_TRUE(LoadCarFile(path.string())) << LoadCarFile(path.string()).message;
    const CarState first = Car();
    EXPECT_EQ(first.carTexts, CutToLimits(written));
    ASSERT_TRUE(SaveCarFile(PathOf("CARCOPY.RES")));
    const auto savedOnce = ReadBytes(dir_ / "CARCOPY.RES");
    const std::vector<uint8_t> record(builder.Sim().begin(), builder.Sim().end());
    EXPECT_EQ(SimBytesOf(savedOnce), record);

    ResetCarState();
    ASSERT_TRUE(LoadCarFile(PathOf("CARCOPY.RES")));
    // The header follows the file read; the record and texts do not change.
    EXPECT_TRUE(std::equal(first.carImage.begin() + 38, first.carImage.end(), SimData()));
    EXPECT_EQ(Car().carTexts, first.carTexts);
    ASSERT_TRUE(SaveCarFile(PathOf("CARCOPY.RES")));
    // Saving what was just saved and loaded must change no byte, header included.
    EXPECT_EQ(ReadBytes(dir_ / "CARCOPY.RES"), savedOnce);
  }
}

TEST_F(RoundTripTest, BytesNoScreenInterpretsSurviveEditsAndSaves) {
  // 0x5D is the character "]", which separates lines in texts but must be plain data inside the
  // record.
  for (const uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x5D}}) {
    SCOPED_TRACE("fill " + std::to_string(fill));
    CarFileBuilder builder;
    builder.SimPattern(fill);
    for (const SimRange& range : kNotInterpretedRanges) {
      // last belongs to the range, hence <=.
      for (std::size_t at = range.first; at <= range.last; ++at) builder.SimByte(at, fill);
    }
    for (const std::size_t at : kCountHighBytes) builder.SimByte(at, fill);
    ASSERT_TRUE(LoadCarFile(WriteCar(dir_.Path(), "KEEP", builder).string()));

    // What the GFX screen's "+" does: only the low byte of each count changes.
    WriteSimByte(sim::kSpeedoPosCount, 104);
    // Zero is written over the low byte here, so the high byte has to survive that as well.
    WriteSimByte(sim::kRevMeterPosCount, 0);
    WriteSimWord(sim::kCarMass, 999);
    ASSERT_TRUE(SaveCarFile(PathOf("CARKEEP.RES")));
    const auto saved = ReadBytes(dir_ / "CARKEEP.RES");

    for (const SimRange& range : kNotInterpretedRanges) {
      for (std::size_t at = range.first; at <= range.last; ++at) {
        EXPECT_EQ(saved[38 + at], fill) << "simd offset " << at;
      }
    }
    for (const std::size_t at : kCountHighBytes) EXPECT_EQ(saved[38 + at], fill) << at;
    EXPECT_EQ(saved[38 + sim::kSpeedoPosCount], 104);
    // The high byte still holds the filler: with 0x5D the word reads 104 + 256 * 93 = 23912.
    EXPECT_EQ(ReadSimWord(sim::kSpeedoPosCount), 104 + 256 * fill);
  }
}

}  // namespace
}  // namespace wb::test
