// set's relative edits and index ranges at their edges, the car's rules in check and in
// set --strict, and the garage lock of a running editor.
#include <string>

#include "cardata/res_file.h"
#include "cli/cli_fixture.h"
#include "platform/files.h"

namespace wb::test {
namespace {

namespace fs = std::filesystem;

// Edits cars through the built program, then decodes the saved file to see the value that really
// arrived. ValueAt counts its offset from the end of the car image's header and joins two bytes
// with the low one first; an integer is the same word read as signed, so 62176 becomes -3360, and
// a byte uses only the first. Refused edits are checked by comparing the whole file with its
// earlier bytes. The later tests break one rule at a time, and hold the garage lock from this
// process while the program runs in another.
int32_t ValueAt(const std::vector<unsigned char>& file, std::size_t offset, FieldType type) {
  DecodedCar car;
  EXPECT_TRUE(DecodeCarFile(file, car));
  const uint8_t* sim = car.carImage.data() + kHeaderSize;
  const auto word = static_cast<uint16_t>(sim[offset] | sim[offset + 1] << 8);
  switch (type) {
    case FieldType::kWord:
      return word;
    case FieldType::kInteger:
      return static_cast<int16_t>(word);
    default:
      return sim[offset];
  }
}

// The starting car has values placed at or near their limits, so that a small relative edit either
// just fits or just fails. A test can count on these values as long as it has not yet changed the
// file.
class Edits : public Cli {
 protected:
  // Besides running before each test, this is called by hand to put the car back between the rows
  // of a table.
  void SetUp() override {
    WriteCar(dir.Path(), "B1B2",
             SampleCar()
                 .SimWord(sim::kBrakingPower, 65535)
                 .SimWord(sim::kAeroResistance, 0)
                 .SimWord(sim::kBaseGrip, 15)
                 .SimWord(sim::kOversteering, 25)
                 .SimWord(sim::WheelCoord(0), static_cast<uint16_t>(-3360))
                 .SimWord(sim::WheelCoord(9), static_cast<uint16_t>(-3360))
                 .SimByte(sim::PowerCurve(10), 250));
  }
};

TEST_F(Edits, RelativeAssignmentsAtTheirEdges) {
  // Rows with a refusal never have their expected value read, so the 0 there is only a filler. The
  // limits come in pairs: -3360 - 29408 gives exactly -32768 and is taken, while one more is
  // refused; 2 + 4 gears gives 6 and is taken, while 2 + 5 is not.
  const struct {
    const char* assignment;
    std::size_t offset;
    FieldType type;
    int32_t expected;     // when taken
    const char* refusal;  // "" when taken
  } cases[] = {
      {"brakingPower+=1", sim::kBrakingPower, FieldType::kWord, 0,
       "brakingPower: 65535 + 1 = 65536 is too large (a word, 0 to 65535)"},
      {"aeroResistance-=1", sim::kAeroResistance, FieldType::kWord, 0,
       "aeroResistance: 0 - 1 = -1 is negative, and aeroResistance is unsigned"},
      {"brakingPower-=65535", sim::kBrakingPower, FieldType::kWord, 0, ""},
      {"carMass+=-5", sim::kCarMass, FieldType::kWord, 25, ""},
      {"baseGrip*=1.1", sim::kBaseGrip, FieldType::kWord, 16, ""},          // 16.5 to even
      {"oversteering*=1.1", sim::kOversteering, FieldType::kWord, 28, ""},  // 27.5 to even
      {"carMass*=0.333", sim::kCarMass, FieldType::kWord, 10, ""},          // 9.99
      {"carMass*=.5", sim::kCarMass, FieldType::kWord, 15, ""},
      {"'wheelCoord[0]*=-1'", sim::WheelCoord(0), FieldType::kInteger, 3360, ""},
      {"'wheelCoord[9]-=29408'", sim::WheelCoord(9), FieldType::kInteger, -32768, ""},
      {"'wheelCoord[9]-=29409'", sim::WheelCoord(9), FieldType::kInteger, 0,
       "wheelCoord[9]: -3360 - 29409 = -32769 is too small (an integer, -32768 to 32767)"},
      {"'powerCurve[10]+=6'", sim::PowerCurve(10), FieldType::kByte, 0,
       "powerCurve[10]: 250 + 6 = 256 is too large (a byte, 0 to 255)"},
      {"gearCount+=4", sim::kGearCount, FieldType::kByte, 6, ""},
      {"gearCount+=5", sim::kGearCount, FieldType::kByte, 0,
       "gearCount: 2 + 5 = 7 is outside 1 to 6, the gear counts the editor allows"},
      {"gearCount-=2", sim::kGearCount, FieldType::kByte, 0, "gearCount: 2 - 2 = 0 is outside"},
  };
  for (const auto& c : cases) {
    // Each row starts from the same car. Otherwise carMass would still be 25 after the row that
    // takes 5 off, and multiplying by 0.333 would give 8 instead of the expected 10.
    SetUp();
    const std::vector<unsigned char> before = Bytes("CARB1B2.RES");
    const Outcome run = Run(std::string("set CARB1B2.RES ") + c.assignment);
    if (*c.refusal == '\0') {
      EXPECT_EQ(run.exitCode, 0) << c.assignment << "\n" << run.err;
      EXPECT_EQ(ValueAt(Bytes("CARB1B2.RES"), c.offset, c.type), c.expected) << c.assignment;
      continue;
    }
    // A relative edit whose result does not fit ends with 1, because that depends on what the car
    // holds. A plain gearCount=7 is wrong for any car and ends with 64, as the table in the next
    // test shows.
    EXPECT_EQ(run.exitCode, 1) << c.assignment;
    EXPECT_NE(run.err.find(c.refusal), std::string::npos) << c.assignment << "\n" << run.err;
    EXPECT_NE(run.err.find("Nothing was written to CARB1B2.RES."), std::string::npos);
    EXPECT_EQ(Bytes("CARB1B2.RES"), before) << c.assignment;
  }
}

TEST_F(Edits, RangesChangeExactlyTheirElementsAndAllOrNone) {
  // Both ends of a range are included: 11..20 changes ten elements and 0..2 changes three.
  const Outcome run =
      Run("set CARB1B2.RES 'powerCurve[11..20]+=5' 'speedoPos[0..2].x=7' "
          "'description[0..8]=same'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<unsigned char> after = Bytes("CARB1B2.RES");
  // The neighbours 10 and 21 show that the range did not spill over. Element 10 keeps the 250 from
  // SetUp, element 51 keeps the 100 of the sample car, and the ten in the range go from 0 to 5.
  for (std::size_t k = 0; k < 104; ++k) {
    const int32_t expected = k == 10 ? 250 : k == 51 ? 100 : (k >= 11 && k <= 20) ? 5 : 0;
    EXPECT_EQ(ValueAt(after, sim::PowerCurve(k), FieldType::kByte), expected) << k;
  }
  // Index 3 lies just past the range, and the Y values show that .x leaves the other half of each
  // pair alone.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ValueAt(after, sim::SpeedoPosX(i), FieldType::kByte), i < 3 ? 7 : 0) << i;
    EXPECT_EQ(ValueAt(after, sim::SpeedoPosY(i), FieldType::kByte), 0) << i;
  }
  DecodedCar car;
  ASSERT_TRUE(DecodeCarFile(after, car));
  for (const std::string& line : car.carTexts.description) EXPECT_EQ(line, "same");

  // One element that cannot take the edit: none of the range is changed, nor anything else.
  const Outcome refused = Run("set CARB1B2.RES carMass=1 'powerCurve[5..10]+=10'");
  // carMass=1 and elements 5 to 9 would all be fine by themselves, but 250 + 10 = 260 at element
  // 10 stops the whole command. The file must therefore still match the result of the first edit.
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("powerCurve[10]: 250 + 10 = 260 is too large"), std::string::npos)
      << refused.err;
  EXPECT_EQ(Bytes("CARB1B2.RES"), after);

  // These rows are wrong whatever the car holds, so the car need not be restored between them. The
  // 23-digit number is too long for a 64-bit integer, and the message must still repeat its digits
  // in full.
  const struct {
    const char* assignment;
    const char* refusal;
  } usage[] = {
      {"'powerCurve[20..10]=1'",
       "a range runs from the lower index to the higher, as in "
       "powerCurve[10..20]"},
      {"'powerCurve[100..104]=1'", "index out of range, powerCurve has elements [0] to [103]"},
      {"'speedoPos[0..3]=1'", "a pair of bytes, name speedoPos[0..3].x or speedoPos[0..3].y"},
      {"'carMass*=1.1.1'", "\"1.1.1\" is not a factor"},
      {"'carMass*=x'", "is not a factor"},
      {"'longName+=x'", "longName: a text takes =, not +="},
      {"powerCurve+=1", "name an element, powerCurve[0] to powerCurve[103], or a range"},
      {"gearCount=7", "gearCount: 7 is outside 1 to 6, the gear counts the editor allows"},
      {"gearCount=0", "gearCount: 0 is outside 1 to 6"},
      {"carMass=99999999999999999999999",
       "carMass: 99999999999999999999999 is too large (a word, 0 to 65535)"},
      {"carMas=1", "carMas: no such field; did you mean carMass?"},
  };
  for (const auto& c : usage) {
    const Outcome run = Run(std::string("set CARB1B2.RES ") + c.assignment);
    EXPECT_EQ(run.exitCode, 64) << c.assignment;
    EXPECT_NE(run.err.find(c.refusal), std::string::npos) << c.assignment << "\n" << run.err;
    EXPECT_EQ(Bytes("CARB1B2.RES"), after) << c.assignment;
  }
}

// Each rule, broken on purpose: check names it as a warning; set --strict refuses an edit
// that breaks it and leaves the file alone; set without --strict warns and saves.
TEST_F(Edits, EveryRuleInCheckAndInSetStrict) {
  // Most values sit just past a limit, such as 6401 over 6400 or 105 over 104. An idleRpm of 3000
  // equals shiftDownRpm, which shows that equal values break the rule as well.
  const struct {
    const char* assignment;
    const char* warning;
  } rules[] = {
      {"'gearRatio[2]=0'", "gearRatio[2] is 0, but gear 2 is in use"},
      {"idleRpm=3000", "idleRpm 3000 is not below shiftDownRpm 3000"},
      {"shiftDownRpm=7000", "shiftDownRpm 7000 is not below shiftUpRpm 6000"},
      {"shiftUpRpm=6401", "shiftUpRpm 6401 is above maxRpm 6400"},
      {"'wheelCoord[1]=64'", "the wheel coordinates do not balance"},
      {"speedoPosCount=105", "speedoPosCount 105 is above the 104 positions its table holds"},
      {"revMeterPosCount=129", "revMeterPosCount 129 is above the 128 positions its table holds"},
  };
  // If the sample car had a warning of its own, the counts and first lines checked below would
  // mean nothing.
  WriteCarSet(dir.Path(), "GOOD", SampleCar());
  ASSERT_EQ(Run("check CARGOOD.RES").exitCode, 0) << "the sample car keeps every rule";
  for (const auto& r : rules) {
    // A fresh car for each rule keeps earlier breaks from adding up, since the edit without
    // --strict saves the broken value.
    WriteCarSet(dir.Path(), "RULE", SampleCar());
    const std::vector<unsigned char> good = Bytes("CARRULE.RES");
    // The strict edit has to come first, while the car is still good; the lenient one then saves
    // the broken value that check reads afterwards.
    const Outcome strict = Run(std::string("set --strict CARRULE.RES ") + r.assignment);
    EXPECT_EQ(strict.exitCode, 1) << r.assignment;
    EXPECT_NE(strict.err.find("CARRULE.RES: refused by --strict: " + std::string(r.warning)),
              std::string::npos)
        << strict.err;
    EXPECT_EQ(Bytes("CARRULE.RES"), good) << r.assignment;

    const Outcome lenient = Run(std::string("set CARRULE.RES ") + r.assignment);
    EXPECT_EQ(lenient.exitCode, 0) << lenient.err;
    EXPECT_NE(lenient.err.find("CARRULE.RES: warning: " + std::string(r.warning)),
              std::string::npos)
        << lenient.err;
    const Outcome check = Run("check CARRULE.RES");
    EXPECT_EQ(check.exitCode, 1) << r.assignment;
    // Searching at position 0 only means that the output must begin with this warning.
    EXPECT_EQ(check.out.rfind("CARRULE.RES: warning: " + std::string(r.warning), 0), 0u)
        << check.out;
    // The count shows that the edit broke this one rule and no other.
    EXPECT_NE(check.err.find(", 1 warning\n"), std::string::npos) << check.err;

    // A rule the car broke already does not stop another edit, even with --strict.
    const Outcome other = Run("set --strict CARRULE.RES carMass=31");
    EXPECT_EQ(other.exitCode, 0) << r.assignment << "\n" << other.err;
  }
  // The set command refuses a gear count of 9, so the byte is written straight into a built file.
  // Only the one message is looked for, which leaves room for other warnings about this bare car.
  WriteCar(dir.Path(), "ZERO", CarFileBuilder().SimByte(sim::kGearCount, 9));
  const Outcome gears = Run("check CARZERO.RES");
  EXPECT_NE(gears.out.find("CARZERO.RES: warning: gearCount 9 is outside 1 to 6"),
            std::string::npos)
      << gears.out;
}

// A running editor holds its garage: set and import leave its cars alone unless told.
TEST_F(Edits, ACarOfAGarageAnEditorHoldsIsLeftAloneUnlessForced) {
  // OLD lies two folders below the garage, to show that the lock of a folder also covers cars
  // deeper inside it.
  fs::create_directories(dir / "garage" / "SpareCars" / "OLD");
  WriteCar(dir / "garage", "HELD", SampleCar());
  WriteCar(dir / "garage" / "SpareCars" / "OLD", "DEEP", SampleCar());
  // The export runs before the lock is taken and writes outside the garage, so the import below
  // has a valid source and can only be stopped by the lock.
  ASSERT_EQ(Run("export garage/CARHELD.RES -o held.json").exitCode, 0);
  // Both folders are recorded before the refused commands run and compared afterwards, so a
  // changed car or a leftover file would show up.
  const FolderFiles garage = FilesIn(dir / "garage");
  const FolderFiles deep = FilesIn(dir / "garage" / "SpareCars" / "OLD");

  // This test process stands for the editor, holding the folder it was started in.
  FolderLock editor;
  ASSERT_TRUE(editor.Acquire((dir / "garage").string() + "/"));
  ASSERT_TRUE(editor.Held());
  for (const char* command :
       {"set garage/CARHELD.RES carMass=50", "set garage/SpareCars/OLD/CARDEEP.RES carMass=50",
        "import held.json garage/CARHELD.RES"}) {
    const Outcome run = Run(command);
    EXPECT_EQ(run.exitCode, 75) << command << "\n" << run.err;
    // The message gives the resolved path of the folder that is held, so the car in OLD is also
    // reported with the garage and not with its own folder.
    EXPECT_NE(run.err.find("Another copy of the editor is using this garage. (it holds " +
                           fs::canonical(dir / "garage").string() + ")"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("give --force to write anyway"), std::string::npos);
  }
  EXPECT_EQ(FilesIn(dir / "garage"), garage);
  EXPECT_EQ(FilesIn(dir / "garage" / "SpareCars" / "OLD"), deep);

  // The lock is still held here: --force writes past it and says so on standard error, yet the
  // exit code is 0.
  const Outcome forced = Run("set --force garage/CARHELD.RES carMass=50");
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_NE(forced.err.find("garage/CARHELD.RES: written although an editor is using this garage "
                            "(--force)"),
            std::string::npos)
      << forced.err;
  EXPECT_EQ(ValueAt(Bytes("garage/CARHELD.RES"), sim::kCarMass, FieldType::kWord), 50);
  EXPECT_EQ(Run("import --force held.json garage/CARHELD.RES").exitCode, 0);

  // The same command ended with 75 in the loop above, so its success now shows that the lock alone
  // had stopped it.
  editor.Release();
  EXPECT_EQ(Run("set garage/SpareCars/OLD/CARDEEP.RES carMass=50").exitCode, 0)
      << "free once the editor ends";
}

}  // namespace
}  // namespace wb::test
