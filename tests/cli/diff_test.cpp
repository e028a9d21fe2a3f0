// diff: the named values and texts in which two cars differ, side by side.
#include <string>

#include "cli/cli_fixture.h"

namespace wb::test {
namespace {

class Diff : public Cli {};

TEST_F(Diff, OneRatioAndOneTextSideBySide) {
  WriteCar(dir.Path(), "OLD1", SampleCar());
  WriteCar(dir.Path(), "NEW1",
           SampleCar().SimWord(sim::GearRatio(2), 8000).LongName("Demo Roadster Mk\x82"));
  const Outcome run = Run("diff CAROLD1.RES CARNEW1.RES");
  EXPECT_EQ(run.exitCode, 1);
  // The whole output is compared, so an extra row for an equal field would fail. Byte 0x82 of the
  // car comes out as the UTF-8 pair C3 A9.
  EXPECT_EQ(run.out,
            "              CAROLD1.RES      CARNEW1.RES\n"
            "longName      \"Demo Roadster\"  \"Demo Roadster Mk\xC3\xA9\"\n"
            "gearRatio[2]  7680             8000\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(Diff, TheSameCarInAnotherLayoutIsTheSame) {
  WriteCar(dir.Path(), "OLD1", SampleCar());
  WriteCar(dir.Path(), "NEW1", SampleCar().HeaderOrder({"gnam", "simd", "gsna", "edes"}));
  // The resources are only listed in another order, so a comparison of raw file bytes would not
  // do; the decoded values have to be compared.
  const Outcome run = Run("diff CAROLD1.RES CARNEW1.RES");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out, "");
}

TEST_F(Diff, PairsSignedValuesAndUnnamedBytesToo) {
  WriteCar(dir.Path(), "OLD1", SampleCar());
  WriteCar(dir.Path(), "NEW1",
           SampleCar()
               .SimByte(sim::SpeedoPosY(4), 9)
               .SimWord(sim::WheelCoord(2), 0xFFC0)
               .SimByte(sim::kSpeedoPosCount + 1, 1)
               .SimByte(170, 0xAB));
  const Outcome run = Run("diff CAROLD1.RES CARNEW1.RES");
  EXPECT_EQ(run.exitCode, 1);
  // The word 0xFFC0 is 65472 unsigned and 65472 - 65536 = -64 signed. A 1 in the high byte of the
  // count makes 256. Byte 170 is the fifth of the run that starts at 166, hence four zero bytes
  // before AB.
  EXPECT_EQ(run.out,
            "                CAROLD1.RES       CARNEW1.RES\n"
            "wheelCoord[2]   0                 -64\n"
            "speedoPosCount  0                 256\n"
            "speedoPos[4].y  0                 9\n"
            "bytes at 166    0000000000000000  00000000AB000000\n");
}

TEST_F(Diff, ACarThatDoesNotLoadIsNamed) {
  WriteCar(dir.Path(), "OLD1", SampleCar());
  WriteCar(dir.Path(), "BAD1", SampleCar().ResourceCount(3));
  const Outcome run = Run("diff CAROLD1.RES CARBAD1.RES");
  // Exit code 1 also means that the cars differ, so the message and the empty output are what tell
  // a load failure apart.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "wrenchbay diff: CARBAD1.RES: RES file does not have exactly 4 resources\n");
}

}  // namespace
}  // namespace wb::test
