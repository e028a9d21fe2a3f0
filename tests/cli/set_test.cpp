// set: named values changed and the car saved as F10 saves it; any refusal writes nothing.
#include <string>

#include "cardata/res_file.h"
#include "cli/cli_fixture.h"

namespace wb::test {
namespace {

namespace fs = std::filesystem;

// EXPECT_TRUE does not stop the test, so after a failed decode the caller still gets a car,
// holding whatever DecodeCarFile left in it. The checks that follow may then fail as well; the
// message printed here names the first cause.
DecodedCar Decoded(const std::vector<unsigned char>& bytes) {
  DecodedCar car;
  const CarFileResult result = DecodeCarFile(bytes, car);
  EXPECT_TRUE(result) << result.message;
  return car;
}

// Joins two bytes with the low byte first. The offset counts from the start of the simulation
// data, so kHeaderSize is added to reach it in carImage. For bytes 00 F7 the result is 0x00 | 0xF7
// << 8 = 0xF700; the shift binds tighter than the OR.
uint16_t WordAt(const DecodedCar& car, std::size_t offset) {
  return static_cast<uint16_t>(car.carImage[kHeaderSize + offset] |
                               car.carImage[kHeaderSize + offset + 1] << 8);
}

// The tests work on a car written afresh before they start, so a value set in one test cannot
// reach another.
class Set : public Cli {
 protected:
  // The name part "B1B2" gives the file CARB1B2.RES, which the commands below are run on.
  void SetUp() override { WriteCar(dir.Path(), "B1B2", SampleCar().SimPattern(3)); }
};

TEST_F(Set, RefusalsNameTheFieldAndItsRangeAndLeaveTheFileAlone) {
  // Taken before the first command and compared after each case, so a write by one case is caught
  // at that case.
  const std::vector<unsigned char> before = Bytes("CARB1B2.RES");
  const struct {
    const char* assignment;
    // A piece of the error output to search for, not the full text, so several entries stop before
    // the range or the list of names.
    const char* message;
  } cases[] = {
      {"carMass=65536", "carMass: 65536 is too large (a word, 0 to 65535)"},
      {"carMass=-1", "carMass: -1 is negative, and carMass is unsigned (a word, 0 to 65535)"},
      {"gearCount=256", "gearCount: 256 is too large (a byte, 0 to 255)"},
      {"powerCurve[51]=-3", "powerCurve[51]: -3 is negative"},
      {"wheelCoord[3]=32768", "wheelCoord[3]: 32768 is too large (an integer, -32768 to 32767)"},
      {"wheelCoord[3]=-32769", "wheelCoord[3]: -32769 is too small"},
      {"carMass=99999999999999999999999", "carMass: "},
      {"carMass=4O", "carMass: \"4O\" is not a whole number (a word, 0 to 65535)"},
      {"carMass=", "carMass: \"\" is not a whole number"},
      {"carMass=+4", "is not a whole number"},
      {"gearRatio[7]=1", "gearRatio[7]: index out of range, gearRatio has elements [0] to [6]"},
      {"powerCurve[104]=1", "powerCurve has elements [0] to [103]"},
      {"gearRatio=8000", "gearRatio: name an element, gearRatio[0] to gearRatio[6]"},
      {"carMass[0]=1", "carMass[0]: carMass is a single value, not an array"},
      {"steeringDots[2]=1", "steeringDots[2]: a pair of bytes, name steeringDots[2].x or"},
      {"steeringDots[2].z=1", "not a field name"},
      {"carMass.x=1", "carMass has no .x or .y"},
      {"speedoPos[3].y=256", "speedoPos[3].y: 256 is too large (a byte, 0 to 255)"},
      {"turbo=1", "turbo: no such field; the fields are gearCount, carMass,"},
      {"CarMass=1", "CarMass: no such field"},
      {"carMass", "carMass: an assignment is NAME=VALUE"},
      {"=4", "an assignment is NAME=VALUE"},
      {"'longName=Twenty-one characters'",
       "longName: 21 characters is too long, longName holds at most 20"},
      {"shortName=ABCDE", "shortName holds at most 4"},
      {"'description[0]=123456789012345678901234567890123'", "description[0] holds at most 32"},
      {"'description[9]=x'", "the description has lines description[0] to description[8]"},
      {"'longName=a]b'", "longName: a text cannot hold \"]\""},
      {"'longName=5 \xE2\x82\xAC'", "longName: the game's character set has no U+20AC"},
      {"'longName=\xFF'", "longName: the text is not valid UTF-8"},
      // One bad assignment among good ones writes none of them.
      {"carMass=40 'gearRatio[3]=8000' carMass=70000", "carMass: 70000 is too large"},
  };
  // The assignments go into the command line as they stand. Texts with spaces therefore carry
  // their own single quotes in the table, and the last entry becomes three separate assignments.
  for (const auto& c : cases) {
    const Outcome run = Run(std::string("set CARB1B2.RES ") + c.assignment);
    // 64 is the usage code of sysexits.h. The folder tests further down expect 1, for a
    // well-formed command that the file system stops.
    EXPECT_EQ(run.exitCode, 64) << c.assignment;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.assignment << "\n" << run.err;
    EXPECT_NE(run.err.find("Nothing was written to CARB1B2.RES."), std::string::npos) << run.err;
    // The message alone would not prove that nothing was written, so the file is compared byte for
    // byte.
    EXPECT_EQ(Bytes("CARB1B2.RES"), before) << c.assignment;
  }
}

// Three different kinds of fault, a value, an index and a name, have to show up in one run, so
// checking must go on past the first refusal.
TEST_F(Set, EveryRefusalOfOneCommandIsListed) {
  const Outcome run = Run("set CARB1B2.RES carMass=-1 'gearRatio[9]=1' bogus=2");
  EXPECT_EQ(run.exitCode, 64);
  for (const char* part : {"carMass: -1", "gearRatio[9]:", "bogus:"}) {
    EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << run.err;
  }
}

// Works by elimination: bytes that were asked for are marked as they are checked, and the unmarked
// rest of the simulation data must equal the car as it was before.
TEST_F(Set, ValuesAndTextsChangeAndNothingElse) {
  const DecodedCar before = Decoded(Bytes("CARB1B2.RES"));
  const Outcome run =
      Run("set CARB1B2.RES carMass=40 'gearRatio[3]=8000' 'powerCurve[51]=100' 'longName=Fast car' "
          "'steeringDots[2].y=150' 'wheelCoord[0]=-2304' 'description[8]=Caf\xC3\xA9' "
          "speedoNeedleColor=255 'wheelCoord[11]=-32768' brakingPower=65535 oversteering=0");
  // Stops here on failure, since the checks below would compare a car that was not changed.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  const DecodedCar after = Decoded(Bytes("CARB1B2.RES"));
  // Signed values are listed as their 16-bit two's complement: -2304 is 65536 - 2304 = 63232 =
  // 0xF700, and -32768 is 0x8000.
  const struct {
    std::size_t offset;
    uint16_t word;
  } words[] = {
      {sim::kCarMass, 40},           {sim::GearRatio(3), 8000},   {sim::WheelCoord(0), 0xF700},
      {sim::WheelCoord(11), 0x8000}, {sim::kBrakingPower, 65535}, {sim::kOversteering, 0},
  };
  // The braces start the flags at false; a byte not marked below is taken as one that must stay
  // the same.
  std::array<bool, kSimDataSize> changed{};
  for (const auto& w : words) {
    EXPECT_EQ(WordAt(after, w.offset), w.word) << "offset " << w.offset;
    // A word covers two bytes, so both are marked, or the loop below would report the high byte as
    // an unasked change.
    changed[w.offset] = changed[w.offset + 1] = true;
  }
  const struct {
    std::size_t offset;
    uint8_t byte;
  } bytes[] = {
      {sim::PowerCurve(51), 100}, {sim::SteeringDotY(2), 150}, {sim::kSpeedoNeedleColor, 255}};
  for (const auto& b : bytes) {
    EXPECT_EQ(after.carImage[kHeaderSize + b.offset], b.byte) << "offset " << b.offset;
    // One flag is enough for a byte field. A write that spilled into the neighbouring byte would
    // still be caught below.
    changed[b.offset] = true;
  }
  for (std::size_t offset = 0; offset < kSimDataSize; ++offset) {
    if (changed[offset]) continue;
    EXPECT_EQ(after.carImage[kHeaderSize + offset], before.carImage[kHeaderSize + offset])
        << "offset " << offset << " was not asked for";
  }
  EXPECT_EQ(after.carTexts.longName, "Fast car");
  // The two UTF-8 bytes C3 A9 given on the command line are stored as the single byte 82.
  EXPECT_EQ(after.carTexts.description[8], "Caf\x82") << "the game's code page";
  // This line and the short name were not in the command, so they must come through the save as
  // they were.
  EXPECT_EQ(after.carTexts.description[0], "Fast");
  EXPECT_EQ(after.carTexts.shortName, "B1B2");
  // Encoding the decoded car again must give the same bytes, which also covers the parts of the
  // file that the field checks do not reach.
  EXPECT_EQ(Bytes("CARB1B2.RES"), EncodeCarFile(after.carImage, after.carTexts))
      << "saved in the editor's layout";
}

TEST_F(Set, AFileOfAnyNameAndTheFilesBesideItAreLeftAlone) {
  // A name with a space and without the CAR prefix shows that set takes the file it is given,
  // whatever it is called.
  fs::copy_file(dir / "CARB1B2.RES", dir / "my car.res");
  fs::copy_file(dir / "CARB1B2.RES", dir / "CARB1B2.RES.bak");
  const std::vector<unsigned char> backup = Bytes("CARB1B2.RES.bak");
  ASSERT_EQ(Run("set 'my car.res' carMass=41").exitCode, 0);
  ASSERT_EQ(Run("set CARB1B2.RES carMass=42").exitCode, 0);
  EXPECT_EQ(WordAt(Decoded(Bytes("my car.res")), sim::kCarMass), 41);
  // The backup's name begins with the full name of the car just saved, and its bytes must still be
  // the old ones.
  EXPECT_EQ(Bytes("CARB1B2.RES.bak"), backup);
  std::size_t entries = 0;
  // The iterator also returns names that begin with a dot, so a temporary file left behind would
  // make the count 6.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 5u) << "the two cars, the backup, out.txt and err.txt: no temporary file";
}

// The writing commands against folders as users have them.
TEST_F(Set, OddFolders) {
  // A read-only car is not replaced.
  fs::permissions(dir / "CARB1B2.RES", fs::perms::owner_read | fs::perms::group_read);
  // The owner keeps the right to read, so the car can still be loaded here and by the commands;
  // the refusal comes at the write.
  const std::vector<unsigned char> before = Bytes("CARB1B2.RES");
  const Outcome readOnly = Run("set CARB1B2.RES carMass=40");
  EXPECT_EQ(readOnly.exitCode, 1);
  EXPECT_NE(readOnly.err.find("Could not write CARB1B2.RES: the file is read-only."),
            std::string::npos)
      << readOnly.err;
  EXPECT_EQ(Bytes("CARB1B2.RES"), before);
  WriteText(dir / "car.json", "");
  // Export just reads the car, so the read-only bits do not stop it. It must succeed, or the
  // import below could fail for want of good JSON and not for the read-only car.
  ASSERT_EQ(Run("export CARB1B2.RES -o car.json").exitCode, 0);
  EXPECT_EQ(Run("import car.json CARB1B2.RES").exitCode, 1) << "import does not get round it";
  EXPECT_EQ(Bytes("CARB1B2.RES"), before);

  // A car reached through a symbolic link: the new value is read through the link.
  fs::create_directory(dir / "real");
  WriteCar(dir / "real", "REAL", SampleCar());
  // A relative target is resolved from the folder that holds the link, so it leads to
  // real/CARREAL.RES.
  fs::create_symlink("real/CARREAL.RES", dir / "CARLINK.RES");
  const Outcome linked = Run("set CARLINK.RES carMass=77");
  EXPECT_EQ(linked.exitCode, 0) << linked.err;
  EXPECT_EQ(WordAt(Decoded(Bytes("CARLINK.RES")), sim::kCarMass), 77);
  EXPECT_FALSE(fs::exists(dir / ".CARLINK.RES.TMP"));

  // A folder that is not there: nothing is made.
  const Outcome missing = Run("set gone/CARB1B2.RES carMass=40");
  EXPECT_EQ(missing.exitCode, 1);
  // Set has to read the car before it can change it, so it fails on opening, while the import
  // below gets as far as the write.
  EXPECT_NE(missing.err.find("Could not open gone/CARB1B2.RES: No such file or directory"),
            std::string::npos)
      << missing.err;
  const Outcome importMissing = Run("import car.json gone/CARB1B2.RES");
  EXPECT_EQ(importMissing.exitCode, 1);
  EXPECT_NE(importMissing.err.find("Could not write gone/CARB1B2.RES: No such file or directory"),
            std::string::npos)
      << importMissing.err;
  const Outcome exportMissing = Run("export CARLINK.RES -o gone/car.json");
  EXPECT_EQ(exportMissing.exitCode, 1);
  EXPECT_NE(exportMissing.err.find("Could not write gone/car.json: No such file or directory"),
            std::string::npos)
      << exportMissing.err;
  // Checked after the three commands, so it covers set, import and export together.
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

}  // namespace
}  // namespace wb::test
