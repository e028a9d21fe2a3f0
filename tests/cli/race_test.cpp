// `race` and the race figures of `show`, through the real executable.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "support/race_cars.h"

namespace wb::test {
namespace {

// Two gears: frame 62 shifts up at 3050 rpm into ratio 8192, the knob already in place; the
// engine then turns at an eighth of the speed and adds 100 a frame: 60 mph in frame 93 (4.65
// s), 100 mph in 195 (9.75 s), the quarter mile in 255 (12.75 s) at 31600/256 = 123.44 mph,
// and from frame 567 (28.35 s) the speed is held at 62720, 245 mph.
CarFileBuilder TwoGearCar() {
  // Until the shift the speed grows by 200 a frame and the engine turns at a quarter of it. Frame
  // 60 is at 12000 / 4 = 3000 rpm, which does not yet shift; frame 61 reaches 3050, and frame 62
  // shifts. That is why the tests expect 3050 and not the 3000 set here.
  return SteadyRaceCar()
      .SimByte(sim::kGearCount, 2)
      .SimWord(sim::kShiftUpRpm, 3000)
      .SimWord(sim::GearRatio(2), 8192);
}

class Race : public Cli {
 protected:
  // One car that stays in its gear, one that shifts once and one that stands still, so that the
  // table has filled, dashed and blank cells.
  void SetUp() override {
    WriteCar(dir.Path(), "STDY", SteadyRaceCar());
    WriteCar(dir.Path(), "TWO1", TwoGearCar());
    WriteCar(dir.Path(), "B1B2", SampleCar());  // no idle torque: it never moves
  }
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline takes away the line feed and nothing else: empty lines between others stay in the
  // list, and so does a carriage return. The trace test counts on the first, the CSV test on the
  // second. A line feed at the very end adds no empty line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(Race, ATableOfTheCarsSideBySide) {
  const Outcome run = Run("race CARSTDY.RES CARTWO1.RES CARB1B2.RES");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The steady car gains 200 a frame, 20 frames a second, and 256 is 1 mph. Frame 76 is at 59.38
  // mph and frame 77 at 60.16, hence 3.85 s; frame 128 is at 25600 / 256 = 100 mph, hence 6.40 s.
  // A dash marks something that did not happen in the race, while the shift row is left blank for
  // a car without that shift.
  EXPECT_EQ(run.out,
            "                  CARSTDY.RES  CARTWO1.RES               CARB1B2.RES\n"
            "0-60 mph          3.85 s       4.65 s                    -\n"
            "0-100 mph         6.40 s       9.75 s                    -\n"
            "1/4 mile          10.75 s      12.75 s                   -\n"
            "1/4 mile speed    167.97 mph   123.44 mph                -\n"
            "top speed         206.25 mph   245.00 mph                0.00 mph\n"
            "top speed at      13.20 s      28.35 s                   -\n"
            "drag > engine at  -            -                         -\n"
            "shift 1                        to 2 at 3.10 s, 3050 rpm\n");
}

TEST_F(Race, TraceIsOneLinePerFrameForEachCar) {
  const Outcome run = Run("race --trace CARSTDY.RES CARTWO1.RES");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // Per car two comment lines and 2,401 frames; two empty lines between the cars.
  ASSERT_EQ(lines.size(), 2 * (2 + 2401) + 2u);
  EXPECT_EQ(lines[0], "# CARSTDY.RES");
  EXPECT_EQ(lines[1], "# time_s gear rpm speed_mph");
  EXPECT_EQ(lines[2], "0.00 1 800 0.00");
  EXPECT_EQ(lines[3], "0.05 1 800 0.78");         // 200/256 = 0.78125
  EXPECT_EQ(lines[2 + 20], "1.00 1 1000 15.62");  // 4000/256 = 15.625, halves to even
  // The speed has been held at 52800 since 13.20 s: 52800 / 4 = 13200 rpm and 52800 / 256 = 206.25
  // mph.
  EXPECT_EQ(lines[2 + 2400], "120.00 1 13200 206.25");
  EXPECT_EQ(lines[2403], "");
  EXPECT_EQ(lines[2404], "");
  EXPECT_EQ(lines[2405], "# CARTWO1.RES");
  // Frame 62 shifts and takes ratio 8192 at once: 12300 / 8 = 1537 rpm.
  EXPECT_EQ(lines[2407 + 61], "3.05 1 3050 47.66");
  EXPECT_EQ(lines[2407 + 62], "3.10 2 1537 48.05");
}

TEST_F(Race, CarsThatCannotBeLoadedOrRunAreNamedOnStandardError) {
  // The cut car and the missing file are left out of the race. The other two load and are raced,
  // each with a message on what is odd about it.
  WriteCar(dir.Path(), "CUT1", SteadyRaceCar().TruncateTo(600));
  WriteCar(dir.Path(), "GR9X", SteadyRaceCar().SimByte(sim::kGearCount, 9));
  WriteCar(dir.Path(), "NOMS", SteadyRaceCar().SimWord(sim::kCarMass, 0));
  const Outcome run = Run("race CARCUT1.RES CARGR9X.RES CARNOMS.RES NOPE.RES");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Has(run.err, "wrenchbay race: CARCUT1.RES: RES file is too small\n")) << run.err;
  EXPECT_TRUE(Has(run.err, "race: Could not open NOPE.RES: No such file or directory")) << run.err;
  EXPECT_TRUE(Has(run.err,
                  "wrenchbay race: CARGR9X.RES: gearCount 9 is outside 1 to 6: the race ran "
                  "with 6 gears\n"))
      << run.err;
  EXPECT_TRUE(Has(run.err,
                  "wrenchbay race: CARNOMS.RES: carMass is 0: the game divides by it at 0.05 s, "
                  "where the race ends\n"))
      << run.err;
  // The cars that loaded are raced all the same.
  EXPECT_TRUE(Has(Lines(run.out).at(0), "CARGR9X.RES  CARNOMS.RES")) << run.out;
  // With its gears taken as 6, the first car runs just like the steady one. The one without mass
  // ends at the first frame, before it reaches any speed.
  EXPECT_TRUE(Has(run.out, "\n0-60 mph          3.85 s       -\n")) << run.out;

  EXPECT_EQ(Run("race").exitCode, 64);
  EXPECT_TRUE(Has(Run("race --help").out, "full throttle from rest, flat ground"));
}

TEST_F(Race, ShowPrintsTheFiguresAsTextJsonAndCsv) {
  const Outcome text = Run("show CARTWO1.RES");
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_TRUE(Has(text.out,
                  "Race from rest (full throttle, flat ground, straight ahead, automatic "
                  "gearbox)\n"
                  "  0-60 mph              4.65 s\n"))
      << text.out;
  // The Dashboard heading right after it shows that this car has one shift and that the shifts
  // close the section.
  EXPECT_TRUE(Has(text.out, "  shift 1               to 2 at 3.10 s, 3050 rpm\nDashboard\n"))
      << text.out;
  const Outcome steady = Run("show CARSTDY.RES");
  for (const char* line :
       {"  0-60 mph              3.85 s\n", "  1/4 mile              10.75 s at 167.97 mph\n",
        "  top speed             206.25 mph from 13.20 s\n", "  drag > engine at      -\n"}) {
    EXPECT_TRUE(Has(steady.out, line)) << "missing: " << line;
  }

  const Outcome json = Run("show --json CARSTDY.RES CARTWO1.RES");
  ASSERT_EQ(json.exitCode, 0) << json.err;
  // Each car is one JSON object on a line of its own, so the lines can be parsed one by one.
  const std::vector<std::string> objects = Lines(json.out);
  const auto race = nlohmann::json::parse(objects.at(0))["figures"]["race"];
  EXPECT_EQ(race["zeroTo60Seconds"], 3.85);
  EXPECT_EQ(race["zeroTo100Seconds"], 6.4);
  EXPECT_EQ(race["quarterMileSeconds"], 10.75);
  EXPECT_EQ(race["quarterMileMph"], 167.97);
  EXPECT_EQ(race["topSpeedMph"], 206.25);
  EXPECT_EQ(race["topSpeedSeconds"], 13.2);
  // No shifts is an empty list, while a moment that did not come is null.
  EXPECT_EQ(race["shifts"], nlohmann::json::array());
  EXPECT_EQ(race["dragOutweighsEngineAtSeconds"], nullptr);
  const auto two = nlohmann::json::parse(objects.at(1))["figures"]["race"];
  EXPECT_EQ(two["topSpeedMph"], 245.0);
  // The gear is the one shifted into, but the rpm is that of the engine before the shift; in the
  // new gear it falls to 1537.
  EXPECT_EQ(two["shifts"], nlohmann::json::parse(R"([{"seconds": 3.1, "gear": 2, "rpm": 3050}])"));

  const Outcome csv = Run("show --csv CARSTDY.RES CARTWO1.RES");
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const std::vector<std::string> rows = Lines(csv.out);
  const auto ending = [](const std::string& row, const std::string& end) {
    // The length is compared first, because for a row shorter than the ending the subtraction
    // would wrap around to a huge position.
    return row.size() >= end.size() && row.compare(row.size() - end.size(), end.size(), end) == 0;
  };
  // Rows end in a carriage return and a line feed, and Lines leaves the former in place. Testing
  // the end alone keeps this free of the columns before the race figures.
  EXPECT_TRUE(ending(rows.at(0),
                     ",zeroTo60Seconds,zeroTo100Seconds,quarterMileSeconds,quarterMileMph,"
                     "topSpeedMph\r"))
      << rows.at(0);
  // CSV keeps two decimals, so 6.40 stands here where the JSON number is 6.4.
  EXPECT_TRUE(ending(rows.at(1), ",3.85,6.40,10.75,167.97,206.25\r")) << rows.at(1);
  EXPECT_TRUE(ending(rows.at(2), ",4.65,9.75,12.75,123.44,245.00\r")) << rows.at(2);
}

}  // namespace
}  // namespace wb::test
