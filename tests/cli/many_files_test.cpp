// The commands on many files at once, as a script gives them: patterns, standard input, one
// field of each, a folder of exports, and one refused car among many.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_fixture.h"

namespace wb::test {
namespace {

namespace fs = std::filesystem;

// Puts the mass together from two bytes, low byte first, counted from the end of the header. Bytes
// 44 and 1 give 44 + 256 = 300. The offset is not checked, so the bytes must be those of a car
// file long enough to hold the mass.
uint16_t MassOf(const std::vector<unsigned char>& bytes) {
  return static_cast<uint16_t>(bytes[kHeaderSize + sim::kCarMass] |
                               bytes[kHeaderSize + sim::kCarMass + 1] << 8);
}

// Runs of spaces as one: the side-by-side columns are as wide as their longest cell.
std::string Collapsed(const std::string& text) {
  // A space is dropped when the last character kept is a space too, so "carMass         30"
  // becomes "carMass 30". Line breaks stay, which lets a test look for a whole line between two of
  // them.
  std::string out;
  for (const char c : text) {
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  }
  return out;
}

class ManyFiles : public Cli {
 protected:
  void SetUp() override {
    // The long names differ, so a line of output tells which car it was read from. The mass is 30
    // in all three, the number the edits below start from.
    for (const char* base : {"AAAA", "BBBB", "CCCC"}) {
      WriteCarSet(dir.Path(), base, SampleCar().LongName(std::string("Car ") + base));
    }
  }
};

TEST_F(ManyFiles, SetChangesEveryCarAPatternNamesAndLeavesARefusedOneAsItWas) {
  // The cut file matches CAR*.RES as well, so the pattern run meets one car it must refuse. It is
  // written before the snapshot, so that its own bytes are compared too.
  WriteCarBytes(dir.Path(), "CUT1", SampleCar().TruncateTo(700).Build());
  const FolderFiles before = FilesIn(dir.Path());
  // Quoted, so that the program matches the pattern itself, as a shell that leaves patterns to
  // the program would have it do.
  const Outcome run = Run("set 'CAR*.RES' carMass=44");
  EXPECT_EQ(run.exitCode, 1) << "one car could not be loaded";
  EXPECT_NE(run.err.find("CARCUT1.RES: RES file is too small"), std::string::npos) << run.err;
  for (const char* car : {"CARAAAA.RES", "CARBBBB.RES", "CARCCCC.RES"}) {
    EXPECT_EQ(MassOf(Bytes(car)), 44) << car;
  }
  const FolderFiles after = FilesIn(dir.Path());
  // Skips the three cars that were meant to change and compares the rest, the cut car among them.
  // at() throws for a name that is gone, so a deleted file fails the test as a changed one does.
  for (const auto& [name, bytes] : before) {
    if (name.starts_with("CAR") && name != "CARCUT1.RES") continue;
    EXPECT_EQ(after.at(name), bytes) << name << " is not one of the cars changed";
  }

  // A pattern that matches nothing is an error of its own, not a run over zero cars that succeeds.
  const Outcome none = Run("set 'CARX*.RES' carMass=44");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("CARX*.RES: no file matches"), std::string::npos) << none.err;
}

TEST_F(ManyFiles, AnEditThatOneCarCannotTakeLeavesThatCarWholeAndTheOthersChanged) {
  // The mass is 5 below the largest word, so adding 10 overflows it, while the sample cars go from
  // 30 to 40. Naming this car between the two others shows that the failure neither stops the cars
  // after it nor undoes the one before.
  WriteCar(dir.Path(), "HEVY", SampleCar().SimWord(sim::kCarMass, 65530));
  const std::vector<unsigned char> heavy = Bytes("CARHEVY.RES");
  const Outcome run = Run("set CARAAAA.RES CARHEVY.RES CARBBBB.RES carMass+=10 'longName=Same'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("CARHEVY.RES: carMass: 65530 + 10 = 65540 is too large (a word, 0 to "
                         "65535). Nothing was written to CARHEVY.RES."),
            std::string::npos)
      << run.err;
  // The long name alone would have been a valid edit. Equal bytes show that the edits of one car
  // are written together or not at all.
  EXPECT_EQ(Bytes("CARHEVY.RES"), heavy) << "not even the long name";
  EXPECT_EQ(MassOf(Bytes("CARAAAA.RES")), 40);
  EXPECT_EQ(MassOf(Bytes("CARBBBB.RES")), 40);
}

TEST_F(ManyFiles, ShowGetPrintsOneLineAFile) {
  const Outcome run =
      Run("show --get carMass,longName,maxPowerHp,'gearRatio[1..2]' CARAAAA.RES CARBBBB.RES");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Tabs separate the file name and the values, in the order the fields were asked for. Both ends
  // of the range count, so gearRatio[1..2] fills two columns, 12800 and 7680.
  EXPECT_EQ(run.out,
            "CARAAAA.RES\t30\tCar AAAA\t680\t12800\t7680\n"
            "CARBBBB.RES\t30\tCar BBBB\t680\t12800\t7680\n");
  const Outcome array = Run("show --get gearTopSpeedMph --get 'steeringDots[0]' CARAAAA.RES");
  // Seven gear columns come before the pair: element 0 is empty, 1 and 2 hold 128 and 213, and 3
  // to 6 are empty. Keeping the empty ones leaves later columns in the same place for every car.
  EXPECT_EQ(array.out, "CARAAAA.RES\t\t128\t213\t\t\t\t\t0\t0\n")
      << "a whole array, nothing where a gear is not in use; a pair as x and y";
  EXPECT_EQ(Run("show --get 'gearTopSpeedMph[1..2]',maxTorqueNm CARAAAA.RES").out,
            "CARAAAA.RES\t128\t213\t746\n");
  const Outcome typo = Run("show --get carMas CARAAAA.RES");
  EXPECT_EQ(typo.exitCode, 64);
  EXPECT_NE(typo.err.find("carMas: no such field; did you mean carMass?"), std::string::npos)
      << typo.err;
  // Nothing goes to standard output, so a script cannot take part of an answer for the whole.
  EXPECT_EQ(typo.out, "");
}

// A folder of many files is listed once instead of asking about each file: what the listing
// shows (a file given twice, a link to a car, a folder named like a car) is read as asking
// about each file would read it.
TEST_F(ManyFiles, AFolderOfManyFilesIsReadAsFileByFile) {
  std::string expected;
  for (int i = 0; i < 70; ++i) {
    // Counting from 100 keeps the names equally long, so their alphabetical order is also the
    // order in which the expected lines are built.
    const std::string base = "M" + std::to_string(100 + i);
    // The mass is the car's index, so a line with the wrong car's value shows up.
    WriteCar(dir.Path(), base, SampleCar().SimWord(sim::kCarMass, static_cast<uint16_t>(i)));
    expected += "CAR" + base + ".RES\t" + std::to_string(i) + "\n";
  }
  fs::create_directory(dir / "CARDIRS.RES");
  // A link is read as the car it leads to, where the host can make one.
  const bool linked = CanMakeSymlinks();
  // The target is relative to the link's own folder. CARM105.RES has mass 5, which is what the
  // link must print.
  if (linked) fs::create_symlink("CARM105.RES", dir / "CARLINK.RES");
  const Outcome run = Run(std::string("show --get carMass CARM1*.RES CARM100.RES CARDIRS.RES") +
                          (linked ? " CARLINK.RES" : ""));
  EXPECT_EQ(run.exitCode, 1);
  // The pattern gives the 70 cars once, then CARM100.RES comes again because it was also named by
  // itself. The folder adds no line here, and the link named after it is still read.
  EXPECT_EQ(run.out, expected + "CARM100.RES\t0\n" + (linked ? "CARLINK.RES\t5\n" : ""));
  EXPECT_EQ(run.err, "wrenchbay show: CARDIRS.RES is a folder, not a car resource file\n");
}

TEST_F(ManyFiles, StandardInputStandsForOneCar) {
  fs::copy_file(dir / "CARAAAA.RES", dir / "piped");
  const Outcome show = Run("show --get longName - CARBBBB.RES", "piped");
  ASSERT_EQ(show.exitCode, 0) << show.err;
  EXPECT_EQ(show.out, "standard input\tCar AAAA\nCARBBBB.RES\tCar BBBB\n");
  const Outcome diff = Run("diff - CARBBBB.RES", "piped");
  // As with the usual diff, 1 means that the cars differ; two equal cars give 0, as the next diff
  // test checks.
  EXPECT_EQ(diff.exitCode, 1);
  // rfind with position 0 can match at the very start and nowhere else, so this tests how the
  // output begins.
  EXPECT_EQ(diff.out.rfind("          standard input  CARBBBB.RES\nlongName  \"Car AAAA\"", 0), 0u)
      << diff.out;
  EXPECT_EQ(Run("check -", "piped").exitCode, 0);
  // The stream can be read to its end once, so a second - would have nothing left to read.
  const Outcome twice = Run("show - -", "piped");
  EXPECT_NE(twice.err.find("- is given twice"), std::string::npos) << twice.err;
  const Outcome set = Run("set - carMass=1", "piped");
  EXPECT_EQ(set.exitCode, 1);
  EXPECT_NE(set.err.find("cannot take standard input"), std::string::npos) << set.err;
}

TEST_F(ManyFiles, ExportIntoAFolder) {
  fs::create_directory(dir / "json");
  const Outcome run = Run("export 'CAR*.RES' -o json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"CARAAAA.json", "CARBBBB.json", "CARCCCC.json"}) {
    ASSERT_TRUE(fs::exists(dir / "json" / name)) << name;
  }
  // The export records the resource file it came from, not the name of the JSON file.
  EXPECT_EQ(nlohmann::json::parse(Slurp(dir / "json" / "CARBBBB.json"))["file"], "CARBBBB.RES");

  fs::create_directory(dir / "other");
  fs::copy_file(dir / "CARAAAA.RES", dir / "other" / "CARAAAA.RES");
  // Both cars have the same file name, so the second export would overwrite the first. The closing
  // slash marks json2 as a folder although it does not exist yet.
  const Outcome clash = Run("export CARAAAA.RES other/CARAAAA.RES -o json2/");
  EXPECT_EQ(clash.exitCode, 64);
  EXPECT_NE(clash.err.find("would both be exported to json2/CARAAAA.json"), std::string::npos)
      << clash.err;
  const Outcome notAFolder = Run("export CARAAAA.RES CARBBBB.RES -o one.json");
  EXPECT_EQ(notAFolder.exitCode, 64);
  EXPECT_NE(notAFolder.err.find("with more than one car, -o names a folder"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "one.json"));
  // The clash is found before anything is written: not even the output folder was made.
  EXPECT_FALSE(fs::exists(dir / "json2"));
}

TEST_F(ManyFiles, DiffComparesTheFirstWithEachOfTheOthers) {
  // Shares its long name with CARAAAA.RES, so the second table has no longName row and just the
  // two changed values remain.
  WriteCar(dir.Path(), "FAST",
           SampleCar()
               .LongName("Car AAAA")
               .SimByte(sim::PowerCurve(51), 150)
               .SimWord(sim::kCarMass, 25));
  const Outcome plain = Run("diff CARAAAA.RES CARBBBB.RES CARFAST.RES");
  EXPECT_EQ(plain.exitCode, 1);
  // Each pair has a table with its own column widths. The names in the second take 16 characters,
  // the 14 of powerCurve[51] and two spaces.
  EXPECT_EQ(plain.out,
            "          CARAAAA.RES  CARBBBB.RES\n"
            "longName  \"Car AAAA\"   \"Car BBBB\"\n"
            "\n"
            "                CARAAAA.RES  CARFAST.RES\n"
            "carMass         30           25\n"
            "powerCurve[51]  100          150\n");

  const std::string summary = Collapsed(Run("diff --summary CARAAAA.RES CARFAST.RES").out);
  // The summary counts the differing elements of an array instead of listing them, and adds the
  // figures, equal ones included. Raising one point of the curve from 100 to 150 raises the power
  // by the same half: 680 * 1.5 = 1020.
  for (const char* line :
       {"\ncarMass 30 25\n", "\npowerCurve 1 of 104 differ\nfigures\n", "\nmaxPowerHp 680 1020\n",
        "\nmassKg 1410 ", "\ngearTopSpeedMph[2] 213 213\n"}) {
    EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
  }
  EXPECT_EQ(summary.find("gearTopSpeedMph[3]"), std::string::npos) << "no third gear in either";

  const Outcome asJson = Run("diff --json --summary CARAAAA.RES CARFAST.RES");
  EXPECT_EQ(asJson.exitCode, 1);
  const auto json = nlohmann::json::parse(asJson.out);
  EXPECT_EQ(json["a"], "CARAAAA.RES");
  EXPECT_EQ(json["differences"][0], nlohmann::json({{"name", "carMass"}, {"a", 30}, {"b", 25}}));
  EXPECT_EQ(json["differences"][1],
            nlohmann::json({{"name", "powerCurve"}, {"differing", 1}, {"elements", 104}}));
  // Found by position, so a figure added before maxPowerHp shifts this index.
  EXPECT_EQ(json["figures"][2], nlohmann::json({{"name", "maxPowerHp"}, {"a", 680}, {"b", 1020}}));

  const Outcome same = Run("diff --json CARAAAA.RES CARAAAA.RES");
  EXPECT_EQ(same.exitCode, 0);
  // Equal cars give an empty array, not null or a missing key, so a script can loop over it
  // without a special case.
  EXPECT_EQ(nlohmann::json::parse(same.out)["differences"], nlohmann::json::array());
}

}  // namespace
}  // namespace wb::test
