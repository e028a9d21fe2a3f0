// The typical edit from start to end: open a car in the Garage, raise one point of its
// power curve, save with F10 and leave; the file on disk changes in exactly that byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "support/car_builder.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

using test::TextAt;

TEST(TypicalEditTest, RaiseOneCurvePointAndSave) {
  test::TempDir garage;
  CarTexts texts;
  texts.description = {"A made-up car for the tests", "", "Light and quick"};
  texts.shortName = "TST";
  texts.longName = "Typical Roadster";
  test::CarFileBuilder car;
  car.SimPattern(7).SimByte(sim::PowerCurve(0), 120).Texts(texts);
  // Two cars, so that the edit must land on the one the cursor opened.
  test::WriteCar(garage.Path(), "AAAA", test::CarFileBuilder().LongName("First"));
  const auto path = test::WriteCar(garage.Path(), "B1B2", car);
  const std::vector<unsigned char> before = test::ReadBytes(path);
  const std::vector<unsigned char> other = test::ReadBytes(garage / test::ResFileName("AAAA"));

  const test::SessionResult session =
      test::RunSession(garage.Path(), {.keys = "Down Enter Tab Up F10 y Esc y"});
  ASSERT_EQ(session.exitCode, 0) << session.errorOutput;

  // The frame before the save question shows the edit and the save hint.
  const Frame& edited = session.frames.at(session.frames.size() - 3);
  EXPECT_EQ(TextAt(edited, 304, 1, 4), "B1B2");
  EXPECT_EQ(TextAt(edited, 220, 344, 9), "Value 121");
  EXPECT_EQ(TextAt(edited, 488, 464, 3), "F10");

  const std::vector<unsigned char> after = test::ReadBytes(path);
  ASSERT_EQ(after.size(), before.size());
  const std::size_t changed = kHeaderSize + sim::PowerCurve(0);
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i == changed) {
      EXPECT_EQ(after[i], before[i] + 1) << "the raised point";
    } else {
      EXPECT_EQ(after[i], before[i]) << "file byte " << i;
    }
  }
  EXPECT_EQ(test::ReadBytes(garage / test::ResFileName("AAAA")), other) << "the other car";

  ResetCarState();
  ASSERT_TRUE(LoadCarFile(path.string()));
  EXPECT_EQ(Car().carTexts, texts) << "the texts load back as they were";
}

}  // namespace
}  // namespace wb
