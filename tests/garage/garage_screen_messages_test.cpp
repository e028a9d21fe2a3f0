// What the Garage says when an operation cannot finish and leaves files behind: the box shows
// what fits, the files left counted or a pointer to standard error, which has every name.
#include <gtest/gtest.h>

#include <string>

#include "garage/garage_screen_fixture.h"
#include "shell/dialogs.h"
#include "support/fault_fs.h"

namespace wb::test {
namespace {

class GarageMessageTest : public GarageTest {
 protected:
  // The box of the operation (the frame before the one its Enter leaves; the session then
  // quits), and standard error.
  struct Said {
    std::string title;
    std::string first;
    std::string second;
    std::string errors;
  };
  Said RunFailing(const std::string& keys, const std::string& undeletable) {
    FaultFs failing;
    failing.FailRemoveOf(undeletable);
    ScopedFileSystem installed(failing);
    const SessionResult run = Run(keys + " Esc y");
    const Frame& box = run.frames.at(run.frames.size() - 3);
    return {BoxTitle(box, 30), Text(box, 168, 184, 38), Text(box, 168, 195, 38), run.errorOutput};
  }
  static std::string Cells(std::string text) { return text + std::string(38 - text.size(), ' '); }
};

TEST_F(GarageMessageTest, ARenameThatCannotDeleteTheOldSetPointsToTheFullList) {
  // The issue's own case: cars in the current folder, whose name is too long for the count.
  WriteSettingsFile("", ".\\SpareCars\\");
  AddCars(Root(), 1);
  const Said said = RunFailing(R"(F6 "b1b2" Enter Enter)", "STDAC001");
  EXPECT_EQ(said.title, Cells("Error: Rename Car C001").substr(0, 30));
  EXPECT_EQ(said.first, Cells("Copied to the current folder. Could..."));
  EXPECT_EQ(said.second, Cells(std::string(kSeeFullList)));
  EXPECT_EQ(said.errors,
            "Error: Rename Car C001: Copied to the current folder. Could not delete STDAC001.PVS. "
            "Left in the current folder: STDAC001.PVS, STDBC001.PVS, CARC001.RES.\n");
}

TEST_F(GarageMessageTest, ADeleteThatStopsCountsTheFilesLeftWhenTheirNamesDoNotFit) {
  AddCars(Cars(), 1);
  const Said said = RunFailing("F8 y Enter", "STDAC001");
  EXPECT_EQ(said.first, Cells("Could not delete STDAC001.PVS. Left in"));
  EXPECT_EQ(said.second, Cells("CARS\\: 3 files."));
  EXPECT_EQ(said.errors,
            "Error: Delete Car C001: Could not delete STDAC001.PVS. Left in CARS\\: STDAC001.PVS, "
            "STDBC001.PVS, CARC001.RES.\n");
}

TEST_F(GarageMessageTest, ANameThatFitsIsShownAndNothingGoesToStandardError) {
  AddCars(Cars(), 1);
  const Said said = RunFailing("F8 y Enter", "CARC001");
  EXPECT_EQ(said.first, Cells("Could not delete CARC001.RES. Left in"));
  EXPECT_EQ(said.second, Cells("CARS\\: CARC001.RES."));
  EXPECT_EQ(said.errors, "");
}

}  // namespace
}  // namespace wb::test
