// Every command run through the real executable: exit codes, and what goes to standard output
// (data) and standard error (messages for people).
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_fixture.h"

namespace wb::test {
namespace {

namespace fs = std::filesystem;

// Runs the built program on a folder that holds a whole car, a car cut short and a car whose name
// starts with a dash, then compares the exit code and both output streams with what is expected.
// SetUp fills the folder afresh before each test, so a test may change or add cars. One table goes
// through the outcomes of the commands, and the other tests look closely at show in its text, JSON
// and CSV forms, with the text and JSON tests expecting the same figures for the same sample car.
class Commands : public Cli {
 protected:
  void SetUp() override {
    WriteCarSet(dir.Path(), "B1B2", SampleCar());
    // At 600 bytes the file is refused as too small, which gives the table a failing car to put
    // beside a good one: show still prints the good one but exits with 1.
    WriteCar(dir.Path(), "CUT1", SampleCar().TruncateTo(600));
    // The bytes are those of CARB1B2.RES, so diff has nothing to report between the two. The
    // leading dash makes the name look like an option unless -- comes before it. The row for check
    // . counts 2 car files, so this copy is not among them.
    fs::copy_file(dir / "CARB1B2.RES", dir / "-odd.RES");
  }
};

// An empty part is found in any text, so this cannot show that a text is empty; callers compare
// with "" for that.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Exit code 64 stands for a command line that is refused, 1 for a file that is missing, unreadable
// or fails its check. The rows share one folder that is filled once, so their order matters: a row
// sees whatever the rows before it left behind.
TEST_F(Commands, ExitCodesAndWhereTheWordsGo) {
  const struct {
    const char* arguments;
    int exitCode;
    const char* outPart;  // "" for an empty standard output
    const char* errPart;  // "" for an empty standard error
  } cases[] = {
      {"show CARB1B2.RES", 0, "\"Demo Roadster\"", ""},
      {"show carb1b2.res", 0, "carb1b2.res\nTexts\n", ""},  // found in any case, as the editor does
      {"show --json CARB1B2.RES", 0, "\"carMass\":30", ""},
      {"show --csv CARB1B2.RES", 0, "file,longName,shortName,description[0]", ""},
      {"show --json --csv CARB1B2.RES", 64, "", "--csv"},
      {"show", 64, "", "FILE is required"},
      {"show CARCUT1.RES", 1, "", "show: CARCUT1.RES: RES file is too small"},
      {"show CARCUT1.RES CARB1B2.RES", 1, "CARB1B2.RES\nTexts", "RES file is too small"},
      {"show NOPE.RES", 1, "", "show: Could not open NOPE.RES: No such file or directory"},
      {"show -- -odd.RES", 0, "-odd.RES\nTexts", ""},
      {"show --help", 0, "Usage: wrenchbay show", ""},
      {"check CARB1B2.RES", 0, "", "1 car file checked: 0 failures, 0 sets"},
      {"check .", 1, "./CARCUT1.RES: RES file is too small\n", "2 car files checked: 1 failure"},
      {"check", 64, "", "PATH is required"},
      {"diff CARB1B2.RES", 64, "", "give two car files"},
      {"diff CARB1B2.RES -- -odd.RES", 0, "", ""},
      {"diff CARB1B2.RES CARCUT1.RES", 1, "", "CARCUT1.RES: RES file is too small"},
      {"export CARB1B2.RES", 0, "\"format\": 1,\n  \"file\": \"CARB1B2.RES\"", ""},
      {"export CARB1B2.RES --output=b1b2.json", 0, "", ""},
      {"export CARB1B2.RES -o CARNEW.RES", 64, "", "CARNEW.RES is a car resource file"},
      {"export CARCUT1.RES", 1, "", "RES file is too small"},
      {"import b1b2.json", 64, "", "FILE is required"},
      {"import missing.json CARNEW.RES", 1, "", "there is no such file"},
      {"frob", 64, "", "frob"},
      {"show CARB1B2.RES --bogus", 64, "", "Try 'wrenchbay show --help'."},
      {"--headless show CARB1B2.RES", 64, "", "the editor's options cannot go with a command"},
      // Last, since it changes the car.
      {"set CARB1B2.RES", 64, "", "NAME=VALUE is required"},
      {"set CARB1B2.RES carMass=70000", 64, "", "carMass: 70000 is too large (a word, 0 to 65535)"},
      {"set CARCUT1.RES carMass=31", 1, "", "CARCUT1.RES: RES file is too small"},
      {"set CARB1B2.RES carMass=31", 0, "", ""},
  };
  for (const auto& c : cases) {
    const Outcome run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.err;
    // An empty expectation is a strict one: the stream must hold nothing, so a message that strays
    // into standard output fails the row.
    if (*c.outPart == '\0') {
      EXPECT_EQ(run.out, "") << c.arguments;
    } else {
      EXPECT_TRUE(Has(run.out, c.outPart)) << c.arguments << "\n" << run.out.substr(0, 400);
    }
    if (*c.errPart == '\0') {
      EXPECT_EQ(run.err, "") << c.arguments;
    } else {
      EXPECT_TRUE(Has(run.err, c.errPart)) << c.arguments << "\n" << run.err;
    }
  }
  // Two rows name CARNEW.RES as their target: the export is refused with 64 for its file type, and
  // the import ends with 1 because its source is missing.
  EXPECT_FALSE(fs::exists(dir / "CARNEW.RES")) << "no refused command wrote a car";
}

TEST_F(Commands, ShowPrintsEveryNamedFieldTextAndTheScreensFigures) {
  const Outcome run = Run("show CARB1B2.RES");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The names come from the program's own field table, so a field added there must also appear in
  // the output of show for this test to pass.
  for (const SimFieldInfo& field : kSimFields) {
    EXPECT_TRUE(Has(run.out, "  " + std::string(field.name))) << field.name;
  }
  // The speeds agree with rpm x 256 / gearRatio: gear 1 at 6400 rpm gives 6400 x 256 / 12800 =
  // 128, and gear 2 gives 6400 x 256 / 7680 = 213.3, shown as 213. The power agrees with the
  // torque: 746 Nm at 6400 rpm is about 500 kW, or 680 metric horsepower. Gear 3 has ratio 0, so
  // its row stops before the figures.
  for (const char* line : {
           "  longName              \"Demo Roadster\"\n",
           "  description[1]        \"Red\"\n",
           "  carMass                  30\n",
           "  powerCurve[48..63]      0   0   0 100   0",
           "  Max. torque             746 Nm at  6400 rpm\n",
           "  Max. power              680 HP at  6400 rpm\n",
           "  gear  gearRatio  knobPosX  knobPosY   Approx.   mph at  1000  3000  6000  6400 rpm\n",
           "  1 [1]     12800         0         0      1.00             20    60   120   128\n",
           "  2 [2]      7680         0         0      0.60             33   100   200   213\n",
           "  3 [3]         0         0         0\n",
           "  Width                   108in / 2746mm\n",
           "  Mass                   3120lb / 1410kg\n",
           "  CAR1 summary          width  60, height   0, length   0\n",
           "  wheels balance        yes\n",
           "  gripAsphalt             256   Asphalt     300\n",
           "  162..163              0000\n",
       }) {
    EXPECT_TRUE(Has(run.out, line)) << "missing: " << line;
  }
}

TEST_F(Commands, ShowJsonHoldsTheFieldsTextsAndFiguresOneObjectPerLine) {
  const Outcome run = Run("show --json CARB1B2.RES CARB1B2.RES");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Naming the same car twice must give two lines, so repeated files are not merged. The check is
  // fatal because the next step cuts the output at the first line break.
  ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  const auto json = nlohmann::json::parse(run.out.substr(0, run.out.find('\n')));
  EXPECT_EQ(json["file"], "CARB1B2.RES");
  EXPECT_EQ(json["texts"]["description"][0], "Fast");
  EXPECT_EQ(json["fields"]["gearRatio"][1], 12800);
  // A pair of bytes becomes an array of two numbers here, where the CSV form splits it into .x and
  // .y columns. Index 30 is the last of the 31 dots.
  EXPECT_EQ(json["fields"]["steeringDots"][30], nlohmann::json::array({0, 0}));
  EXPECT_EQ(json["format"], 1);
  const auto& figures = json["figures"];
  EXPECT_EQ(figures["maxTorqueNm"], 746);
  EXPECT_EQ(figures["maxPowerHp"], 680);
  EXPECT_EQ(figures["maxPowerRpm"], 6400);
  // The row number is the gear number, so row 0 and the unused gears 3 to 6 are null. Numbers are
  // compared after parsing, so the output must carry the rounded value 0.60, though 0.6 would pass
  // as well.
  EXPECT_EQ(figures["gearApproxRatio"],
            nlohmann::json::parse("[null, 1.00, 0.60, null, null, null, null]"));
  EXPECT_EQ(figures["gearSpeedMphAtIdleRpm"][2], 33);
  EXPECT_EQ(figures["gearSpeedMphAtShiftDownRpm"][2], 100);
  EXPECT_EQ(figures["gearSpeedMphAtShiftUpRpm"][2], 200);
  EXPECT_EQ(figures["gearTopSpeedMph"],
            nlohmann::json::parse("[null, 128, 213, null, null, null, null]"))
      << "one per row of gearRatio, null where no gear is in use";
  EXPECT_EQ(figures["widthMm"], 2746);
  EXPECT_EQ(figures["massKg"], 1410);
  EXPECT_EQ(figures["gripOnAsphalt"], 300);
  EXPECT_EQ(figures["wheelsBalance"], true);

  // Starting from the balanced sample car, a single coordinate changed to 1 is enough to turn the
  // answer to false.
  WriteCar(dir.Path(), "Y1Y1", SampleCar().SimWord(sim::WheelCoord(1), 1));
  const Outcome tilted = Run("show --json CARY1Y1.RES");
  EXPECT_EQ(nlohmann::json::parse(tilted.out)["figures"]["wheelsBalance"], false)
      << "a Y that is not 0";
}

TEST_F(Commands, ShowCsvHasOneColumnPerValueAndQuotesWhatNeedsIt) {
  WriteCar(dir.Path(), "Q1Q2", SampleCar().LongName("Say \"hi\", then go"));
  const Outcome run = Run("show --csv CARB1B2.RES CARQ1Q2.RES");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Rows end in a carriage return and a line feed, so the header is cut there and not at a bare
  // line feed.
  const std::string header = run.out.substr(0, run.out.find("\r\n"));
  // Commas separate the columns, so there is one more column than there are commas. The sum below
  // comes to 776, and it must change along with any column that is added or removed.
  const auto columns = std::count(header.begin(), header.end(), ',') + 1;
  // The file, 11 texts, 27 single numbers, then the arrays (pairs as .x and .y): gears, power
  // curve, wheels, steering dots, speedometer and rev meter positions; then the figures: 4 of
  // power, 5 per gear row (the approximate ratio and 4 speeds), 10 real-world, 3 CAR1 sizes,
  // 12 wheel coordinates in CAR1 units, the wheel balance, 4 grips and the 5 race figures.
  EXPECT_EQ(columns, 1 + 11 + 27 + 7 * 3 + 104 + 12 + 31 * 2 + 104 * 2 + 128 * 2 + 4 + 5 * 7 + 10 +
                         3 + 12 + 1 + 4 + 5)
      << header;
  EXPECT_TRUE(Has(header, ",maxPowerHp,")) << header;
  EXPECT_TRUE(Has(header, ",gearTopSpeedMph[0],gearTopSpeedMph[1],")) << header;
  EXPECT_TRUE(Has(header, ",steeringDots[0].x,steeringDots[0].y,")) << header;
  // Starting the match at the line break shows that the file name is the first value of its row.
  // The long name has a comma and quotes, so it is put in quotes with its own quotes doubled,
  // while plain texts such as Fast stay bare.
  EXPECT_TRUE(Has(run.out, "\r\nCARQ1Q2.RES,\"Say \"\"hi\"\", then go\",B1B2,Fast,Red,"));
}

}  // namespace
}  // namespace wb::test
