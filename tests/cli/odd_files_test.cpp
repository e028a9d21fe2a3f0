// The commands in garages as users have them: names that differ only in letter case, links,
// text files and folders named like car files. Each case checks that the message is true and
// that no file but the one asked for changed.
#include <filesystem>
#include <string>

#include "cardata/res_file.h"
#include "cli/cli_fixture.h"

namespace wb::test {
namespace {

namespace fs = std::filesystem;

class OddFiles : public Cli {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "garage");
    fs::create_directories(dir / "outside");
    garage = dir / "garage";
    WriteCarSet(garage, "ANSX", SampleCar());
    WriteText(dir / "outside" / "notes.txt", "notes kept outside the garage");
    WriteCar(dir / "outside", "AWAY", SampleCar().LongName("Kept elsewhere"));
  }
  // Every file of the garage and of the folder beside it, to tell that nothing else changed.
  std::pair<FolderFiles, FolderFiles> Everything() {
    return {FilesIn(garage), FilesIn(dir / "outside")};
  }
  fs::path garage;
};

// An output path is written exactly as typed: notes.txt is not NOTES.TXT.
TEST_F(OddFiles, ExportWritesExactlyTheNameTyped) {
  WriteText(garage / "NOTES.TXT", "the user's notes");
  const auto before = Everything();
  const Outcome run = Run("export garage/CARANSX.RES -o garage/notes.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Slurp(garage / "NOTES.TXT"), "the user's notes");
  ASSERT_TRUE(fs::exists(garage / "notes.txt"));
  EXPECT_NE(Slurp(garage / "notes.txt").find("\"format\": 1"), std::string::npos);
  FolderFiles after = FilesIn(garage);
  after.erase("notes.txt");
  EXPECT_EQ(after, before.first);
  EXPECT_EQ(FilesIn(dir / "outside"), before.second);

  // A folder of another spelling is not taken for the one typed either.
  fs::create_directory(dir / "JSON");
  const Outcome folder = Run("export garage/CARANSX.RES -o json/car.json");
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_NE(folder.err.find("Could not write json/car.json: No such file or directory"),
            std::string::npos)
      << folder.err;
  EXPECT_TRUE(fs::is_empty(dir / "JSON"));
}

// import replaces only a regular file, or a link to one, that loads as a car resource file.
TEST_F(OddFiles, ImportReplacesOnlyACarAndNeverWritesThroughALinkToSomethingElse) {
  ASSERT_EQ(Run("export garage/CARANSX.RES -o car.json").exitCode, 0);
  WriteText(garage / "CARTEXT.RES", "a text file with a car's name");
  fs::create_symlink("../outside/notes.txt", garage / "CARNOTE.RES");
  fs::create_symlink("../outside/nothing.RES", garage / "CARGONE.RES");
  fs::create_directory(garage / "CARDIRS.RES");
  const auto before = Everything();
  const struct {
    const char* target;
    const char* message;
  } refused[] = {
      {"garage/CARTEXT.RES",
       "garage/CARTEXT.RES exists and is not a car resource file (garage/CARTEXT.RES: RES file "
       "is too small); it is not replaced by a car"},
      {"garage/CARNOTE.RES", "garage/CARNOTE.RES exists and is not a car resource file"},
      {"garage/CARGONE.RES",
       "garage/CARGONE.RES is a symbolic link that leads nowhere; a car is not written through it"},
      {"garage/CARDIRS.RES", "garage/CARDIRS.RES is a folder; a car is not written in its place"},
  };
  for (const auto& r : refused) {
    const Outcome run = Run(std::string("import car.json ") + r.target);
    EXPECT_EQ(run.exitCode, 64) << r.target;
    EXPECT_NE(run.err.find(r.message), std::string::npos) << r.target << "\n" << run.err;
    EXPECT_EQ(Everything(), before) << r.target;
  }
  EXPECT_FALSE(fs::exists(dir / "outside" / "nothing.RES")) << "nothing made through the link";

  // A link to a car is written through, as the editor's F10 writes it: the link stays.
  fs::create_symlink("../outside/CARAWAY.RES", garage / "CARLINK.RES");
  const Outcome linked = Run("import car.json garage/CARLINK.RES");
  EXPECT_EQ(linked.exitCode, 0) << linked.err;
  EXPECT_TRUE(fs::is_symlink(garage / "CARLINK.RES"));
  DecodedCar car;
  ASSERT_TRUE(DecodeCarFile(ReadBytes(garage / "CARANSX.RES"), car));
  EXPECT_EQ(ReadBytes(dir / "outside" / "CARAWAY.RES"), EncodeCarFile(car.carImage, car.carTexts));
}

// check says what each entry named like a car file is, instead of passing over it.
TEST_F(OddFiles, CheckReportsWhatIsNamedLikeACarFile) {
  fs::create_directories(dir / "odd");
  const fs::path odd = dir / "odd";
  if (!MakeFifo(odd / "CARFIFO.RES")) GTEST_SKIP() << "this host has no FIFOs";
  fs::create_directory(odd / "CARDIRS.RES");
  fs::create_symlink("nowhere.RES", odd / "CARGONE.RES");
  fs::create_symlink("/dev/null", odd / "CARNULL.RES");
  const auto before = FilesIn(odd);
  const Outcome run = Run("check odd");
  EXPECT_EQ(run.exitCode, 1) << "a folder of only these is no clean garage";
  EXPECT_EQ(run.out,
            "odd/CARDIRS.RES is a folder, not a car resource file\n"
            "odd/CARFIFO.RES is a FIFO, not a car resource file\n"
            "odd/CARGONE.RES is a symbolic link that leads nowhere, not a car resource file\n"
            "odd/CARNULL.RES is a device, not a car resource file\n");
  EXPECT_EQ(run.err,
            "wrenchbay check: 4 car files checked: 4 failures, 0 sets without all their "
            "shape files, 0 warnings\n");
  const Outcome named = Run("check odd/CARFIFO.RES odd/CARGONE.RES");
  EXPECT_EQ(named.out,
            "odd/CARFIFO.RES is a FIFO, not a car resource file\n"
            "odd/CARGONE.RES is a symbolic link that leads nowhere, not a car resource file\n");
  EXPECT_EQ(FilesIn(odd), before);
  EXPECT_TRUE(fs::is_fifo(odd / "CARFIFO.RES"));
}

// Two resource files of one car in other letter cases are one car that neither file is, as
// the Garage shows it: reported once, and the other cars of the folder still checked.
TEST_F(OddFiles, CheckReportsACarInTwoLetterCasesOnce) {
  WriteCar(garage, "JAGU", SampleCar());
  fs::rename(garage / "CARJAGU.RES", garage / "CarJagu.Res");
  WriteCar(garage, "JAGU", SampleCar());
  const auto before = Everything();
  const Outcome run = Run("check garage");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "garage/CARJAGU.RES: Both CARJAGU.RES and CarJagu.Res exist. Rename one of them; the "
            "editor opens neither.\n");
  EXPECT_EQ(run.err,
            "wrenchbay check: 2 car files checked: 1 failure, 0 sets without all their shape "
            "files, 0 warnings\n");
  EXPECT_EQ(Everything(), before);
}

// A number far beyond every field is named as the user typed it.
TEST_F(OddFiles, AHugeNumberIsNamedAsTyped) {
  const auto before = Everything();
  const Outcome run = Run("set garage/CARANSX.RES carMass=99999999999999999999999");
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_NE(run.err.find("carMass: 99999999999999999999999 is too large (a word, 0 to 65535)"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("1099511627776"), std::string::npos) << run.err;
  const Outcome negative = Run("set garage/CARANSX.RES 'wheelCoord[0]=-99999999999999999999'");
  EXPECT_NE(negative.err.find("wheelCoord[0]: -99999999999999999999 is too small"),
            std::string::npos)
      << negative.err;
  EXPECT_EQ(Everything(), before);
}

}  // namespace
}  // namespace wb::test
