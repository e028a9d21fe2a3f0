// The shape-file commands as a user runs them: unpack, render and shape --obj on small
// generated files, what they write, and what they refuse to read or to write over.
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "support/png_reader.h"
#include "support/shape_builder.h"

namespace wb::test {
namespace {

// A dashboard of the plain colour map: "dash" 4 x 2 at (10, 20) in cyan (index 3), "ins2"
// 2 x 2 at (100, 50) in red (4).
Bytes SmallDashboard() {
  // The pixel counts must match the sizes: 4 x 2 needs eight bytes of index 3, and 2 x 2 needs
  // four bytes of index 4. Here Bytes is the byte vector type; inside the tests the same name is
  // the fixture's function that reads a file.
  return ResourceFileBuilder()
      .Add("!eg0", ColourMapResource(PlainColourPairs()))
      .Add("dash", BitmapResource(4, 2, 10, 20, Bytes(8, 3)))
      .Add("ins2", BitmapResource(2, 2, 100, 50, Bytes(4, 4)))
      .Build();
}

// car1: a square floor and one wheel; car0: a single line.
Bytes SmallBody() {
  // Vertices 0 to 3 are the floor's corners. Vertices 4 to 9 describe the wheel, three to a side:
  // a centre, a point 3 above it and a point 3 along z. The sides lie at x -12 and x -9.
  // Primitives refer to vertices by their order here, so inserting one shifts the indices below.
  const Bytes car1 = ShapeBuilder()
                         .Vertex(-10, 0, 20)
                         .Vertex(10, 0, 20)
                         .Vertex(10, 0, -20)
                         .Vertex(-10, 0, -20)
                         .Vertex(-12, 3, 14)
                         .Vertex(-12, 6, 14)
                         .Vertex(-12, 3, 17)
                         .Vertex(-9, 3, 14)
                         .Vertex(-9, 6, 14)
                         .Vertex(-9, 3, 17)
                         .Primitive(4, {0, 1, 2, 3})
                         .Primitive(12, {4, 5, 6, 7, 8, 9})
                         .Build();
  const Bytes car0 = ShapeBuilder().Vertex(0, 0, 0).Vertex(0, 5, 0).Primitive(2, {0, 1}).Build();
  // car0 comes first on purpose: the object export test counts on its two vertices being numbered
  // before those of car1.
  return ResourceFileBuilder().Add("car0", car0).Add("car1", car1).Build();
}

// Red, green and blue values as read back from the PNG. Blue is what the tests expect where
// nothing is drawn.
constexpr std::array<uint8_t, 3> kBlue = {0, 0, 170};
constexpr std::array<uint8_t, 3> kCyan = {0, 170, 170};
constexpr std::array<uint8_t, 3> kRed = {170, 0, 0};
constexpr std::array<uint8_t, 3> kGreen = {0, 170, 0};

// Both shape files are stored packed, so a test of render or shape also goes through the
// unpacking. No car is written here; tests that need one write their own, with the positions they
// check.
class ShapeCommands : public Cli {
 protected:
  void SetUp() override {
    WriteShapeFile(dir.Path(), "STDAB1B2.PVS", PackTwoPasses(SmallDashboard()));
    WriteShapeFile(dir.Path(), "STB1B2.P3S", PackTwoPasses(SmallBody()));
  }
};

TEST_F(ShapeCommands, UnpackWritesTheUnpackedBytesToAFileOrStandardOutput) {
  const Outcome toFile = Run("unpack STDAB1B2.PVS -o STDAB1B2.VSH");
  EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
  // Compared with the builder's bytes from before packing, so an error in either pass would show.
  EXPECT_EQ(Bytes("STDAB1B2.VSH"), SmallDashboard());
  const Outcome toOutput = Run("unpack STB1B2.P3S");
  EXPECT_EQ(toOutput.exitCode, 0) << toOutput.err;
  const std::vector<uint8_t> body = SmallBody();
  // The string is built from a pair of iterators because the data holds zero bytes, at which a C
  // string would end.
  EXPECT_EQ(toOutput.out, std::string(body.begin(), body.end()));
}

TEST_F(ShapeCommands, RenderDrawsTheDashboardAndTheCarsPositionsOverIt) {
  // The speedometer's position 0 at (3, 4) from ins2's corner, its centre at (1, 1).
  WriteCar(dir.Path(), "B1B2",
           CarFileBuilder()
               .SimWord(sim::kSpeedoCenterX, 1)
               .SimWord(sim::kSpeedoCenterY, 1)
               .SimWord(sim::kSpeedoPosCount, 2)
               .SimByte(sim::SpeedoPosX(0), 3)
               .SimByte(sim::SpeedoPosY(0), 4)
               .SimByte(sim::SpeedoPosX(1), 5)
               .SimByte(sim::SpeedoPosY(1), 4));
  // Drawn without the car first, so that the same pixels can be compared once the markers are
  // added.
  const Outcome plain = Run("render STDAB1B2.PVS -o dash.png");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const DecodedPng picture = DecodePng(Bytes("dash.png"));
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  // The top left pixel of "dash". The next one, (101, 51), is the last pixel of "ins2", which
  // covers 100 to 101 across and 50 to 51 down.
  EXPECT_EQ(picture.At(10, 20), kCyan);
  EXPECT_EQ(picture.At(101, 51), kRed);
  // This pixel is where position 0 will fall, 100 + 3 across and 50 + 4 down, so it must be
  // background before the car is given.
  EXPECT_EQ(picture.At(103, 54), kBlue) << "no bitmap there";

  const Outcome withCar = Run("render STDAB1B2.PVS --car CARB1B2.RES -o positions.png");
  ASSERT_EQ(withCar.exitCode, 0) << withCar.err;
  const DecodedPng positions = DecodePng(Bytes("positions.png"));
  EXPECT_EQ(positions.At(103, 54), kRed) << "position 0, a multiple of 5";
  // Position 1 is stored as (5, 4), which gives 100 + 5 and 50 + 4.
  EXPECT_EQ(positions.At(105, 54), kGreen) << "position 1";
  // The centre (1, 1) falls on ins2's pixel (101, 51), red in the plain picture, so this also
  // shows that the markers are drawn over the bitmaps.
  EXPECT_EQ(positions.At(101, 51), (std::array<uint8_t, 3>{255, 255, 85})) << "the centre";
  EXPECT_EQ(positions.At(10, 20), kCyan);
}

// The Body screen's views: from above (x ±16 and z ±24 shown, 89 pixels to 16 units, about
// (95, 199)) at the left, from the side (z ±24 and y 0..8, 185 pixels to 24 units, about
// (191, 67)) at (200, 0), on grey.
TEST_F(ShapeCommands, RenderBodyDrawsCarOneFromAboveAndFromTheSide) {
  const Outcome plain = Run("render STB1B2.P3S --body -o body.png");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const DecodedPng body = DecodePng(Bytes("body.png"));
  ASSERT_EQ(body.width, 584);
  ASSERT_EQ(body.height, 400);
  constexpr std::array<uint8_t, 3> kWhite = {255, 255, 255};
  constexpr std::array<uint8_t, 3> kLightCyan = {85, 255, 255};
  // From above, one unit is 89 / 16 = 5.5625 pixels. The corner lies at 95 - 55.6 = 39 across and
  // 199 - 111.25 = 88 down, rounded, since a larger z is higher in the picture.
  EXPECT_EQ(body.At(39, 88), kWhite) << "the floor's front left corner, (-10, 20)";
  EXPECT_EQ(body.At(151, 310), kWhite) << "its rear right corner, (10, -20)";
  // From the side, one unit is 185 / 24 = 7.71 pixels, so z -20 is 191 - 154.2 = 37 across. The
  // middle row, 67, stands for y 4, which puts the floor at 67 + 30.8 = 98. The 200 is the view's
  // own left edge.
  EXPECT_EQ(body.At(200 + 37, 98), kWhite) << "the floor edge-on from the side, z -20";
  EXPECT_EQ(body.At(200 + 345, 98), kWhite) << "z 20";
  // A point below the side view, where the picture's own ground shows.
  EXPECT_EQ(body.At(300, 300), (std::array<uint8_t, 3>{170, 170, 170})) << "grey";
  EXPECT_EQ(body.At(67, 143), kBlue) << "no wheel markers without a car";

  // With the car, its front left wheel at (-5, 0, 10) units, the others at the origin.
  WriteCar(dir.Path(), "B1B2",
           CarFileBuilder()
               .SimWord(sim::WheelCoord(0), static_cast<uint16_t>(-320))
               .SimWord(sim::WheelCoord(2), 640));
  // Wheel coordinates are stored in 64ths of a unit: -320 / 64 = -5 for x and 640 / 64 = 10 for z.
  // The cast keeps the two's complement bits of the negative value in an unsigned word.
  const Outcome withCar = Run("render STB1B2.P3S --body --car CARB1B2.RES -o wheels.png");
  ASSERT_EQ(withCar.exitCode, 0) << withCar.err;
  const DecodedPng wheels = DecodePng(Bytes("wheels.png"));
  // 95 - 5 x 5.5625 = 67 across and 199 - 10 x 5.5625 = 143 down. The same pixel was blue without
  // the car.
  EXPECT_EQ(wheels.At(67, 143), kLightCyan);
  // Wheels at the origin are marked round (95, 199); the pixel tested is 3 to the left of that
  // point.
  EXPECT_EQ(wheels.At(95 - 3, 199), kLightCyan);
  EXPECT_EQ(wheels.At(39, 88), kWhite);
}

TEST_F(ShapeCommands, ShapeWritesEachShapeAsAnObject) {
  const Outcome obj = Run("shape STB1B2.P3S --obj -o body.obj");
  ASSERT_EQ(obj.exitCode, 0) << obj.err;
  const std::string text = Slurp(dir / "body.obj");
  // car0's two vertices and its line; car1's ten vertices and its floor (numbered after
  // car0's), then the wheel's two sides as polygons of 16 new vertices each.
  EXPECT_EQ(text.find("o car0\nv 0 0 0\nv 0 5 0\nl 1 2\no car1\nv -10 0 20\n"), 0u) << text;
  // Vertex numbers in an OBJ file start at 1 and run on through the objects. The floor's vertices
  // 0 to 3 follow car0's two, so they become 3 to 6.
  EXPECT_NE(text.find("\nf 3 4 5 6\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nv -12 6 14\n"), std::string::npos) << "the inner side's top, corner 1";
  // The 2 + 10 vertices taken from the shapes use up numbers 1 to 12. The wheel's inner side
  // therefore gets 13 to 28, and its outer side starts at 29.
  std::string innerSide = "\nf";
  for (int i = 13; i <= 28; ++i) innerSide += " " + std::to_string(i);
  EXPECT_NE(text.find(innerSide + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("f 29 30 31"), std::string::npos) << "the outer side";

  // Without -o the text goes to standard output, so it is looked for in the outcome and not in a
  // file.
  const Outcome one = Run("shape STB1B2.P3S --obj --shape car1");
  ASSERT_EQ(one.exitCode, 0) << one.err;
  // Position 0 shows that nothing comes before the chosen shape, not even a comment line.
  EXPECT_EQ(one.out.find("o car1\nv -10 0 20\n"), 0u);
  EXPECT_EQ(one.out.find("car0"), std::string::npos);
}

TEST_F(ShapeCommands, RefuseBadInputAndWhatIsNotTheirsToWriteOver) {
  WriteCar(dir.Path(), "B1B2");
  const std::vector<unsigned char> car = Bytes("CARB1B2.RES");
  // The unpacker takes the first byte as the kind of the pass. Here that is 'n', character code
  // 110, the number the expected message quotes.
  WriteShapeFile(dir.Path(), "STDABAD.PVS",
                 std::vector<uint8_t>{'n', 'o', 't', ' ', 'p', 'a', 'c', 'k', 'e', 'd'});
  // Three bytes are too few for a shape file, so the refusal to write over this one rests on its
  // name.
  WriteShapeFile(dir.Path(), "OLD.VSH", std::vector<uint8_t>{1, 2, 3});
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  };
  // In this table 64 goes with refusals over options or file names, and 1 with trouble met in
  // reading, in a file's contents or in writing. STB1B2.3SH does not exist, so that refusal comes
  // from the name alone.
  const std::vector<Case> cases = {
      {"unpack STDAB1B2.PVS -o CARB1B2.RES", 64,
       "wrenchbay unpack: CARB1B2.RES is a car resource file and is not written over"},
      {"unpack STDAB1B2.PVS -o STB1B2.P3S", 64,
       "wrenchbay unpack: STB1B2.P3S is a packed shape file of the game and is not written over"},
      {"unpack CARB1B2.RES -o out.bin", 64,
       "wrenchbay unpack: CARB1B2.RES is not named as a packed shape file (.P3S or .PVS)"},
      {"unpack STDABAD.PVS -o out.bin", 1,
       "wrenchbay unpack: STDABAD.PVS: pass 1 of 1: its kind is 110, neither run-length (1) nor "
       "prefix code (2)"},
      {"unpack STDANONE.PVS -o out.bin", 1, "STDANONE.PVS"},
      {"render STDAB1B2.PVS -o OLD.VSH", 64,
       "wrenchbay render: OLD.VSH is a shape file of the game and is not written over"},
      {"render STDAB1B2.PVS", 64, "wrenchbay render: --output is required"},
      {"render STB1B2.P3S -o out.png", 1,
       "wrenchbay render: STB1B2.P3S: it has no colour map (!eg0)"},
      {"render STDAB1B2.PVS --car STB1B2.P3S -o out.png", 1,
       "wrenchbay render: STB1B2.P3S is a shape file, not a car resource file"},
      {"render STDAB1B2.PVS -o nofolder/out.png", 1,
       "wrenchbay render: Could not write nofolder/out.png: No such file or directory"},
      {"render STDAB1B2.PVS --body -o out.png", 1,
       "wrenchbay render: STDAB1B2.PVS: it has no shape \"car1\""},
      {"render STDABAD.PVS --body -o out.png", 1, "wrenchbay render: STDABAD.PVS: pass 1 of 1"},
      {"render STB1B2.P3S --body --car STB1B2.P3S -o out.png", 1,
       "wrenchbay render: STB1B2.P3S is a shape file, not a car resource file"},
      {"render STB1B2.P3S --body -o STB1B2.3SH", 64, "is not written over"},
      {"shape STB1B2.P3S", 64, "wrenchbay shape: choose the format to write: --obj"},
      {"shape STB1B2.P3S --obj -o CARB1B2.RES", 64, "CARB1B2.RES is a car resource file"},
      {"shape STB1B2.P3S --obj --shape car7", 1,
       "wrenchbay shape: STB1B2.P3S: it has no shape \"car7\""},
      {"shape STDAB1B2.PVS --obj -o out.obj", 1, "it has no shape \"car0\""},
  };
  for (const Case& c : cases) {
    // Adds the command line to failures inside the loop, which would otherwise all point at the
    // same lines.
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    // The cases aim at these three names and none of them exists beforehand, so a file found here
    // was made by the case just run.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bin"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.obj"));
  }
  // An unpacked shape file that is there already may have been edited since: an unpack makes
  // a new one, and writes over none.
  ASSERT_EQ(Run("unpack STDAB1B2.PVS -o STDAB1B2.VSH").exitCode, 0);
  const std::vector<unsigned char> unpacked = Bytes("STDAB1B2.VSH");
  const Outcome again = Run("unpack STDAB1B2.PVS -o STDAB1B2.VSH");
  EXPECT_EQ(again.exitCode, 64);
  EXPECT_NE(again.err.find("wrenchbay unpack: STDAB1B2.VSH holds a shape file of the game and is "
                           "not written over; remove it first to unpack again"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(Bytes("STDAB1B2.VSH"), unpacked);
  // The car and OLD.VSH were named as outputs in the table above, so they are compared once the
  // cases have run.
  EXPECT_EQ(Bytes("CARB1B2.RES"), car);
  EXPECT_EQ(Bytes("OLD.VSH"), (std::vector<unsigned char>{1, 2, 3}));
}

// export's JSON goes over none of the game's shape files either: named as one, or another name
// of one (a hard link) given with -o or met in the folder -o names.
TEST_F(ShapeCommands, ExportWritesOverNoShapeFile) {
  WriteCar(dir.Path(), "B1B2", SampleCar());
  std::filesystem::create_directory(dir / "json");
  // A hard link is the same file under a second name. Nothing in "dash.json" gives that away, so a
  // check of the name cannot be enough.
  std::filesystem::create_hard_link(dir / "STDAB1B2.PVS", dir / "dash.json");
  // When -o names a folder, the JSON is called after the car, so this link waits at the very path
  // the export will choose.
  std::filesystem::create_hard_link(dir / "STB1B2.P3S", dir / "json" / "CARB1B2.json");
  const std::vector<unsigned char> dashboard = Bytes("STDAB1B2.PVS");
  const std::vector<unsigned char> body = Bytes("STB1B2.P3S");
  struct Case {
    std::string arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"export CARB1B2.RES -o STDAB1B2.PVS",
       "wrenchbay export: STDAB1B2.PVS is a packed shape file of the game and is not written over"},
      {"export CARB1B2.RES -o dash.json",
       "wrenchbay export: dash.json holds a packed shape file of the game and is not written over"},
      {"export CARB1B2.RES -o json",
       "wrenchbay export: json/CARB1B2.json holds a packed shape file of the game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.exitCode, 64) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
  // Read under the original names. Writing in place through a link would change these bytes too,
  // as both names share one file.
  EXPECT_EQ(Bytes("STDAB1B2.PVS"), dashboard);
  EXPECT_EQ(Bytes("STB1B2.P3S"), body);
  // Its own JSON it writes again.
  for (int time = 0; time < 2; ++time) {
    // The second time round own.json is already there, so the refusals must not extend to existing
    // files in general.
    const Outcome own = Run("export CARB1B2.RES -o own.json");
    EXPECT_EQ(own.exitCode, 0) << own.err;
  }
}

TEST_F(ShapeCommands, RefuseToWriteThroughALinkOrAHardLinkToAShapeFile) {
  if (!CanMakeSymlinks()) GTEST_SKIP() << "links cannot be made here";
  // Makes a real unpacked shape file, so that one of the links below can lead to that kind as
  // well.
  ASSERT_EQ(Run("unpack STDAB1B2.PVS -o STDAB1B2.VSH").exitCode, 0);
  // The links carry endings that suit the command writing to them, so the name itself gives no
  // ground for refusal and the command has to find out what lies behind it.
  std::filesystem::create_symlink("STDAB1B2.PVS", dir / "dash.png");
  std::filesystem::create_symlink("STDAB1B2.VSH", dir / "unpacked.png");
  std::filesystem::create_hard_link(dir / "STB1B2.P3S", dir / "body.obj");
  // The ending .vsh is one that unpack may write to, but the link leads to the packed body that
  // the same command reads.
  std::filesystem::create_symlink("STB1B2.P3S", dir / "body.vsh");
  const std::vector<unsigned char> packedDashboard = Bytes("STDAB1B2.PVS");
  const std::vector<unsigned char> unpackedDashboard = Bytes("STDAB1B2.VSH");
  const std::vector<unsigned char> body = Bytes("STB1B2.P3S");
  struct Case {
    std::string arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"render STDAB1B2.PVS -o dash.png",
       "wrenchbay render: dash.png holds a packed shape file of the game and is not written over"},
      {"render STDAB1B2.PVS -o unpacked.png",
       "wrenchbay render: unpacked.png holds a shape file of the game and is not written over"},
      {"shape STB1B2.P3S --obj -o body.obj",
       "wrenchbay shape: body.obj holds a packed shape file of the game"},
      {"unpack STB1B2.P3S -o body.vsh",
       "wrenchbay unpack: body.vsh holds a packed shape file of the game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.exitCode, 64) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
  // Compared under the names the links lead to, where a write that followed a link would show.
  EXPECT_EQ(Bytes("STDAB1B2.PVS"), packedDashboard);
  EXPECT_EQ(Bytes("STDAB1B2.VSH"), unpackedDashboard);
  EXPECT_EQ(Bytes("STB1B2.P3S"), body);
  // What a command wrote itself it writes again.
  EXPECT_EQ(Run("render STDAB1B2.PVS -o own.png").exitCode, 0);
  // The second run meets the picture made by the first and replaces it. Unpack differs: it refuses
  // to write over its own earlier output.
  EXPECT_EQ(Run("render STDAB1B2.PVS -o own.png").exitCode, 0);
  EXPECT_EQ(Run("shape STB1B2.P3S --obj -o own.obj").exitCode, 0);
  // The same holds for the object text, although body.obj, with the same ending, was refused above
  // for being a link to the packed body.
  EXPECT_EQ(Run("shape STB1B2.P3S --obj -o own.obj").exitCode, 0);
}

}  // namespace
}  // namespace wb::test
