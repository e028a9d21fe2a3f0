// The needle gauges of the open car: how many positions a count word stands for, the count
// keys' low byte, and the figures of the positions.
#include "model/gfx_gauges.h"

#include <gtest/gtest.h>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"

namespace wb {
namespace {

TEST(GfxGaugesTest, UsablePositionsNeverGoPastTheTable) {
  const struct {
    uint16_t count;
    int speedo;
    int revMeter;
  } cases[] = {
      {0, 0, 0},       {1, 1, 1},          {104, 104, 104}, {105, 104, 105}, {128, 104, 128},
      {300, 104, 128}, {0x7FFF, 104, 128}, {0x8000, 0, 0},  {0xFFFF, 0, 0},  // below 1 as a signed
                                                                             // word
  };
  for (const auto& c : cases) {
    ResetCarState();
    WriteSimWord(sim::kSpeedoPosCount, c.count);
    WriteSimWord(sim::kRevMeterPosCount, c.count);
    EXPECT_EQ(UsablePositions(kSpeedoGauge), c.speedo) << c.count;
    EXPECT_EQ(UsablePositions(kRevMeterGauge), c.revMeter) << c.count;
  }
}

TEST(GfxGaugesTest, CountKeysWorkOnTheLowByteOnly) {
  ResetCarState();
  WriteSimWord(sim::kRevMeterPosCount, 0x0380);  // low byte 128: full
  EXPECT_FALSE(AddNeedlePosition(kRevMeterGauge));
  EXPECT_TRUE(RemoveNeedlePosition(kRevMeterGauge));
  EXPECT_EQ(ReadSimWord(sim::kRevMeterPosCount), 0x037F);
  WriteSimWord(sim::kSpeedoPosCount, 0x0100);  // low byte 0: nothing to remove
  Car().modifiedFlag = false;
  EXPECT_FALSE(RemoveNeedlePosition(kSpeedoGauge));
  EXPECT_FALSE(Car().modifiedFlag);
  EXPECT_TRUE(AddNeedlePosition(kSpeedoGauge));
  EXPECT_EQ(ReadSimWord(sim::kSpeedoPosCount), 0x0101);
  EXPECT_TRUE(Car().modifiedFlag);
}

TEST(GfxGaugesTest, FiguresOfTheNeedlePositions) {
  const struct {
    std::size_t i;
    const char* speed;
    uint16_t rpm;
  } cases[] = {
      {0, "    0.0", 0},   {1, "    2.5", 128},     {3, "    7.5", 384},
      {4, "   10.0", 512}, {103, "  257.5", 13184}, {127, "  317.5", 16256},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NeedleSpeedText(c.i), c.speed) << c.i;
    EXPECT_EQ(NeedleRpm(c.i), c.rpm) << c.i;
  }
}

}  // namespace
}  // namespace wb
