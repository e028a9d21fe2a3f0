// check: every car file of a folder loaded as the editor loads it, and every set's shape files
// looked for, in one pass over a folder that also holds what users keep beside their cars.
#include <string>

#include "cli/cli_fixture.h"

namespace wb::test {
namespace {

namespace fs = std::filesystem;

// Lays out car folders with known defects, runs the check command on them and compares its exit
// code and both output streams. Findings about files go to standard output, one line each, while
// the closing count goes to standard error, so a folder in order leaves standard output empty. The
// command runs in the temporary folder, which is why the expected paths are relative, as they were
// typed.
class Check : public Cli {
 protected:
  void SetUp() override {
    fs::create_directory(dir / "cars");
    cars = dir / "cars";
  }
  fs::path cars;
};

TEST_F(Check, ReportsEachFailingFileAndEachIncompleteSetOnOneLine) {
  WriteCarSet(cars, "GOOD", SampleCar());
  WriteCarSet(cars, "UNPK", SampleCar(), /*packed=*/false);
  WriteCarSet(cars, "CUT1", SampleCar().TruncateTo(830));  // cut inside the texts
  WriteCarSet(cars, "HEAD", SampleCar().ResourceCount(5));
  WriteCarSet(cars, "TAGS", SampleCar().TagText(0, "edit"));
  WriteCar(cars, "BARE", SampleCar());
  WriteShapeFiles(cars, "BARE", {"ST"});
  WriteCar(cars, "MIXD", SampleCar());
  WriteShapeFiles(cars, "MIXD", {"ST", "STDB"});
  // Taken as the set's STDA file, as the Garage's copy, move, rename and delete take it.
  WriteText(cars / "STDAMIXD.P3S", "a 3D shape under a picture's name");
  // Files that are no car of the folder: passed over.
  WriteText(cars / "notes.txt", "my notes");
  WriteText(cars / "CARX.RES", "too short a name");
  WriteText(cars / "CAR12345.RES", "too long a name");
  fs::copy_file(cars / "CARGOOD.RES", cars / "CARGOOD.RES.bak");
  fs::copy_file(cars / "CARGOOD.RES", cars / ".CARGOOD.RES.TMP");
  // Named like a car but no file: a failure, said as what it is.
  fs::create_directory(cars / "CARSUBF.RES");

  const Outcome run = Run("check cars");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "cars/CARBARE.RES: the set has no STDABARE.PVS or .VSH, STDBBARE.PVS or .VSH\n"
            "cars/CARCUT1.RES: Declared and actual size of RES file differ\n"
            "cars/CARHEAD.RES: RES file does not have exactly 4 resources\n"
            "cars/CARSUBF.RES is a folder, not a car resource file\n"
            "cars/CARTAGS.RES: edes missing from RES header\n");
  EXPECT_EQ(run.err,
            "wrenchbay check: 8 car files checked: 4 failures, 1 set without all their shape "
            "files, 0 warnings\n");
}

TEST_F(Check, AWholeGarageIsFine) {
  WriteCarSet(cars, "GOOD", SampleCar());
  WriteCarSet(cars, "UNPK", SampleCar(), /*packed=*/false);
  const Outcome run = Run("check cars/");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "wrenchbay check: 2 car files checked: 0 failures, 0 sets without all their "
            "shape files, 0 warnings\n");
}

TEST_F(Check, FilesAndFoldersTogether) {
  WriteCarSet(cars, "GOOD", SampleCar());
  WriteCar(dir.Path(), "LONE", SampleCar());
  WriteCarBytes(dir.Path(), "TINY", SampleCar().Build());
  // One byte less than the 38 bytes of header and 776 of record that come before the texts. The
  // car also lacks its shape files, so it gets two lines.
  fs::resize_file(dir / "CARTINY.RES", 813);
  fs::copy_file(cars / "CARGOOD.RES", dir / "backup.res");
  fs::create_directory(dir / "empty");
  const Outcome run = Run("check cars CARLONE.RES CARTINY.RES backup.res missing empty");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "CARLONE.RES: the set has no STLONE.P3S or .3SH, STDALONE.PVS or .VSH, STDBLONE.PVS "
            "or .VSH\n"
            "CARTINY.RES: RES file is too small\n"
            "CARTINY.RES: the set has no STTINY.P3S or .3SH, STDATINY.PVS or .VSH, STDBTINY.PVS "
            "or .VSH\n"
            "missing: no such file or folder\n")
      << "a file of any other name is only loaded";
  EXPECT_NE(run.err.find("empty/: no car resource files (CAR????.RES) in this folder"),
            std::string::npos)
      << run.err;
  // The four are CARGOOD, CARLONE, CARTINY and backup.res; the two sets are those of LONE and
  // TINY.
  EXPECT_NE(run.err.find("4 car files checked: 2 failures, 2 sets"), std::string::npos);
}

TEST_F(Check, WritesNothing) {
  // A save would put the header in the order edes, gnam, gsna, simd. With this order on disk, a
  // check that saved the car again would change its bytes.
  WriteCarSet(cars, "GOOD", SampleCar().HeaderOrder({"simd", "gnam", "edes", "gsna"}));
  const std::vector<unsigned char> before = ReadBytes(cars / "CARGOOD.RES");
  ASSERT_EQ(Run("check cars").exitCode, 0);
  EXPECT_EQ(ReadBytes(cars / "CARGOOD.RES"), before);
  EXPECT_FALSE(fs::exists(dir / "PITCREW3.CFG")) << "no settings file either";
}

}  // namespace
}  // namespace wb::test
