// The field table: every byte of the record belongs to exactly one field or to a range no
// screen interprets, and the offset helpers agree with the table.
#include "cardata/sim_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "shell/fatal.h"

namespace wb {
namespace {

// Checks the field table against the record it describes, then the offset helpers, the wheel table
// and the lookups against the field table. The first test gives each byte an owner, which shows
// overlaps and gaps alike; the others rely on that table for their expected offsets. Nothing is
// written, so the tests share no state and can run in any order.
TEST(SimFieldsTest, FieldsAndUninterpretedRangesCoverTheRecordOnce) {
  std::array<std::string, kSimDataSize> owner;
  // An empty owner means the byte is still free. The ASSERT leaves just this lambda, which keeps
  // an offset past the end from being used as an index while the loops go on.
  auto claim = [&](std::size_t at, const std::string& name) {
    ASSERT_LT(at, kSimDataSize) << name;
    EXPECT_EQ(owner[at], "") << "offset " << at << " claimed by " << owner[at] << " and " << name;
    owner[at] = name;
  };
  for (const SimFieldInfo& field : kSimFields) {
    for (std::size_t k = 0; k < field.count; ++k) {
      for (std::size_t b = 0; b < field.Width(); ++b) {
        claim(field.ElementOffset(k) + b, std::string(field.name));
      }
    }
  }
  for (const SimRange& range : kNotInterpretedRanges) {
    // last belongs to the range, hence the <=.
    for (std::size_t at = range.first; at <= range.last; ++at) claim(at, "not interpreted");
  }
  // Overlaps were reported while claiming; what is still empty here is a gap.
  for (std::size_t at = 0; at < kSimDataSize; ++at) EXPECT_NE(owner[at], "") << "offset " << at;
}

TEST(SimFieldsTest, TableIsInOffsetOrderWithUniqueNames) {
  for (std::size_t i = 1; i < kSimFields.size(); ++i) {
    // Strictly rising, so two fields cannot start at the same offset either.
    EXPECT_LT(kSimFields[i - 1].offset, kSimFields[i].offset) << kSimFields[i].name;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(kSimFields[i].name, kSimFields[j].name);
  }
}

TEST(SimFieldsTest, OffsetHelpersAgreeWithTheTable) {
  // Ties a helper function to its field in the table. X and Y helpers of a pair share one field,
  // and extra moves the expected offset to the second byte.
  struct Helper {
    const char* field;
    std::size_t (*offset)(std::size_t);
    std::size_t extra;  // 1 for the Y byte of a pair
  };
  const Helper helpers[] = {
      {"gearRatio", sim::GearRatio, 0},       {"knobPosX", sim::KnobPosX, 0},
      {"knobPosY", sim::KnobPosY, 0},         {"powerCurve", sim::PowerCurve, 0},
      {"wheelCoord", sim::WheelCoord, 0},     {"steeringDots", sim::SteeringDotX, 0},
      {"steeringDots", sim::SteeringDotY, 1}, {"speedoPos", sim::SpeedoPosX, 0},
      {"speedoPos", sim::SpeedoPosY, 1},      {"revMeterPos", sim::RevMeterPosX, 0},
      {"revMeterPos", sim::RevMeterPosY, 1},
  };
  for (const Helper& helper : helpers) {
    const SimFieldInfo& field = SimField(helper.field);
    for (std::size_t k = 0; k < field.count; ++k) {
      EXPECT_EQ(helper.offset(k), field.ElementOffset(k) + helper.extra) << helper.field << k;
    }
    // The count is the first index past the end, so the helpers must refuse it instead of pointing
    // into the next field.
    EXPECT_THROW(helper.offset(field.count), FatalError) << helper.field;
  }
  // The last points the screens label: curve point 103 (13184 rpm), rev meter entry 127.
  EXPECT_EQ(sim::PowerCurve(103), 161u);
  EXPECT_EQ(sim::RevMeterPosY(127), 771u);
}

TEST(SimFieldsTest, WheelTableWalksTheWheelCoordinatesInOrder) {
  for (std::size_t k = 0; k < kWheelCoords.size(); ++k) {
    EXPECT_EQ(kWheelCoords[k].offset, sim::WheelCoord(k));
    // The axes repeat in threes: entry 4 gives 4 % 3 = 1, which is Y.
    EXPECT_EQ(kWheelCoords[k].axis, "XYZ"[k % 3]);
    // Compared as two truth values, so a negated entry without the note fails as well as a note on
    // an entry that is not negated.
    EXPECT_EQ(kWheelCoords[k].negated,
              kWheelCoords[k].enterTitle.find("(negative convertion)") != std::string_view::npos);
  }
}

TEST(SimFieldsTest, LookupsByNameAndOffset) {
  EXPECT_EQ(SimField("carMass").offset, 2u);
  EXPECT_EQ(SimField("carMass").dialogTitle, "Car Mass");
  EXPECT_TRUE(SimField("wheelCoord").IsSigned());
  // Names are matched with their case, and an unknown one is an error, not an empty result.
  EXPECT_THROW(SimField("carmass"), FatalError);

  EXPECT_EQ(FieldCovering(301)->name, "speedoPosCount");
  EXPECT_EQ(FieldCovering(28)->name, "knobPosX");
  EXPECT_EQ(FieldCovering(31)->name, "knobPosY");
  // Offsets 1 and 775 lie in the record but belong to no field, which gives an empty optional
  // instead of an exception.
  EXPECT_FALSE(FieldCovering(1).has_value());
  EXPECT_FALSE(FieldCovering(775).has_value());
  EXPECT_EQ(GearRowLabel(0), "N");
  EXPECT_EQ(GearRowLabel(6), "6");
}

}  // namespace
}  // namespace wb
