// One JSON layout for show --json, export and import: the members and their types, the figures
// by code name with units, and show's output fed back to import giving the car's bytes again.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "cardata/res_file.h"
#include "cli/cli_fixture.h"

namespace wb::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class JsonSchema : public Cli {
 protected:
  // show --json of the car, fed to import - as a pipe would feed it.
  Outcome ShowThenImport(const std::string& car, const std::string& result) {
    // The output goes through a file and Run's second argument, the standard input, instead of a
    // shell pipe, so that the exit code of show is checked on its own.
    const Outcome shown = Run("show --json " + car);
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    WriteText(dir / "shown.json", shown.out);
    return Run("import - " + result, "shown.json");
  }
};

// What show --json writes also holds file and figures. Import has to pass over both and rebuild
// the car from the texts, fields and unnamed bytes alone.
TEST_F(JsonSchema, ShowJsonIntoImportGivesTheCarBackOnEveryFixtureCar) {
  const struct {
    const char* what;
    CarFileBuilder builder;
  } cases[] = {
      {"the sample car", SampleCar()},
      {"every record byte from a pattern", CarFileBuilder().SimPattern(11)},
      {"high count bytes and unnamed bytes",
       SampleCar().SimWord(sim::kSpeedoPosCount, 0xAB05).SimByte(1, 0x11).SimWord(162, 0xFFEE)},
      {"negative wheel coordinates", SampleCar().SimWord(sim::WheelCoord(0), 0xF700)},
      {"texts of the code page", SampleCar().LongName("Caf\x82 \x9E\xB3").ShortName("\x01\xFF")},
      {"resources in another order", SampleCar().HeaderOrder({"simd", "gnam", "edes", "gsna"})},
      {"seven gears, none with a ratio", CarFileBuilder().SimByte(sim::kGearCount, 7)},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> original = c.builder.Build();
    WriteCarBytes(dir.Path(), "ORIG", original);
    fs::remove(dir / "CARCOPY.RES");
    const Outcome imported = ShowThenImport("CARORIG.RES", "CARCOPY.RES");
    ASSERT_EQ(imported.exitCode, 0) << c.what << "\n" << imported.err;
    EXPECT_EQ(Bytes("CARCOPY.RES"), SavedByTheEditor(original)) << c.what;
  }
  // The demo garage's cars are in the editor's layout: byte for byte the same file.
  ASSERT_EQ(RunInFolder(dir.Path(), MAKE_DEMO_GARAGE, "demo", "", ""), 0);
  for (const auto& entry : fs::directory_iterator(dir / "demo")) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("CAR")) continue;
    fs::remove(dir / "CARCOPY.RES");
    const Outcome imported = ShowThenImport("demo/" + name, "CARCOPY.RES");
    ASSERT_EQ(imported.exitCode, 0) << name << "\n" << imported.err;
    // Compared with the file on disk itself, without SavedByTheEditor in between, so this holds
    // the round trip against bytes that helper had no part in.
    EXPECT_EQ(Bytes("CARCOPY.RES"), ReadBytes(entry.path())) << name;
  }
}

// Every member of the layout by its JSON pointer, with its type (and, for arrays, length).
TEST_F(JsonSchema, TheMembersAndTheirTypes) {
  WriteCar(dir.Path(), "B1B2", SampleCar());
  const Outcome run = Run("show --json CARB1B2.RES");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json car = json::parse(run.out);
  const struct {
    const char* pointer;
    // The parser tells kinds of number apart: 30 becomes number_unsigned, 0.6 number_float and a
    // negative whole number number_integer. A figure that changes from whole to fractional
    // therefore fails the check.
    json::value_t type;
    std::size_t length;  // of an array; 0 otherwise
  } members[] = {
      {"/format", json::value_t::number_unsigned, 0},
      {"/file", json::value_t::string, 0},
      {"/texts/longName", json::value_t::string, 0},
      {"/texts/shortName", json::value_t::string, 0},
      {"/texts/description", json::value_t::array, 9},
      {"/texts/description/8", json::value_t::string, 0},
      {"/fields/gearCount", json::value_t::number_unsigned, 0},
      {"/fields/carMass", json::value_t::number_unsigned, 0},
      {"/fields/gearRatio", json::value_t::array, 7},
      {"/fields/powerCurve", json::value_t::array, 104},
      {"/fields/wheelCoord", json::value_t::array, 12},
      {"/fields/steeringDots", json::value_t::array, 31},
      {"/fields/steeringDots/30", json::value_t::array, 2},
      {"/fields/speedoPos", json::value_t::array, 104},
      {"/fields/revMeterPos", json::value_t::array, 128},
      {"/unnamedBytes", json::value_t::array, 6},
      {"/unnamedBytes/0/offset", json::value_t::number_unsigned, 0},
      {"/unnamedBytes/0/hex", json::value_t::string, 0},
      {"/figures/maxTorqueNm", json::value_t::number_unsigned, 0},
      {"/figures/maxTorqueRpm", json::value_t::number_unsigned, 0},
      {"/figures/maxPowerHp", json::value_t::number_unsigned, 0},
      {"/figures/maxPowerRpm", json::value_t::number_unsigned, 0},
      {"/figures/gearApproxRatio", json::value_t::array, 7},
      {"/figures/gearApproxRatio/0", json::value_t::null, 0},
      {"/figures/gearApproxRatio/2", json::value_t::number_float, 0},
      {"/figures/gearSpeedMphAtIdleRpm", json::value_t::array, 7},
      {"/figures/gearSpeedMphAtShiftDownRpm", json::value_t::array, 7},
      {"/figures/gearSpeedMphAtShiftUpRpm", json::value_t::array, 7},
      {"/figures/gearTopSpeedMph", json::value_t::array, 7},
      {"/figures/gearTopSpeedMph/1", json::value_t::number_unsigned, 0},
      {"/figures/massLb", json::value_t::number_unsigned, 0},
      {"/figures/massKg", json::value_t::number_unsigned, 0},
      {"/figures/wheelbaseMm", json::value_t::number_unsigned, 0},
      {"/figures/car1Length", json::value_t::number_unsigned, 0},
      {"/figures/wheelCoordCar1", json::value_t::array, 12},
      {"/figures/wheelsBalance", json::value_t::boolean, 0},
      {"/figures/gripOnGrass", json::value_t::number_unsigned, 0},
      {"/figures/race/zeroTo60Seconds", json::value_t::null, 0},  // never reached
      {"/figures/race/topSpeedMph", json::value_t::number_float, 0},
      {"/figures/race/shifts", json::value_t::array, 0},
      {"/figures/race/gearCountOutOfRange", json::value_t::boolean, 0},
  };
  for (const auto& m : members) {
    const json::json_pointer pointer(m.pointer);
    // The subscripts below need an existing member: on a const json, operator[] cannot add a
    // missing key, and looking one up is undefined behaviour. Hence ASSERT and not EXPECT.
    ASSERT_TRUE(car.contains(pointer)) << m.pointer;
    EXPECT_EQ(car[pointer].type(), m.type) << m.pointer << " is " << car[pointer].dump();
    if (m.length > 0) {
      EXPECT_EQ(car[pointer].size(), m.length) << m.pointer;
    }
  }
  EXPECT_EQ(car["format"], 1);
  // The dump of a text would carry quotes, and a value with rounding noise would show more digits,
  // so this one comparison covers both type and rounding.
  EXPECT_EQ(car["figures"]["gearApproxRatio"][2].dump(), "0.6") << "a number, not a text";
  // Code names: no spaces, units in the name.
  const std::regex codeName("[a-z][A-Za-z0-9]*");
  // Since items() goes down one level only, the race group's keys need a pass of their own; race
  // itself is checked as a key of figures.
  for (const json* group : {&car["figures"], &car["figures"]["race"]}) {
    for (const auto& [key, value] : group->items()) {
      EXPECT_TRUE(std::regex_match(key, codeName)) << key;
    }
  }
  for (const auto& [key, value] : car["fields"].items()) {
    EXPECT_TRUE(std::regex_match(key, codeName)) << key;
  }
}

// A file name is the system's bytes, not always UTF-8: the JSON stays JSON.
TEST_F(JsonSchema, AFileNameThatIsNoUtf8ComesOutAsTheReplacementCharacter) {
  WriteCar(dir.Path(), "B1B2", SampleCar());
  fs::copy_file(dir / "CARB1B2.RES", dir / "car\xFF\x22.res");
  // The single quotes keep the shell from expanding the pattern. The ? stands for the byte FF, the
  // double quote for itself and * for .res; CARB1B2.RES does not match, having no quote as its
  // fifth character.
  const Outcome run = Run("show --json 'car?\"*'");  // the program matches the byte itself
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // EF BF BD is U+FFFD in UTF-8, put in for the one byte FF. The quote was escaped in the output
  // and comes back plain after parsing.
  EXPECT_EQ(json::parse(run.out)["file"], "car\xEF\xBF\xBD\".res");
}

// export writes the object show --json writes, without the figures, indented.
TEST_F(JsonSchema, ExportIsShowWithoutTheFigures) {
  WriteCar(dir.Path(), "B1B2", SampleCar().SimPattern(5));
  const Outcome shown = Run("show --json CARB1B2.RES");
  const Outcome exported = Run("export CARB1B2.RES");
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  // This json type keeps its keys sorted, so the comparison covers members and values but not
  // their order or layout. The text search that follows looks at the layout.
  json show = json::parse(shown.out);
  show.erase("figures");
  EXPECT_EQ(json::parse(exported.out), show);
  EXPECT_NE(exported.out.find("\n  \"fields\": {\n    \"gearCount\": "), std::string::npos)
      << "indented, one member a line";
}

// The CSV's figure columns are the JSON's figures, arrays element by element.
TEST_F(JsonSchema, TheCsvHasTheFiguresOfTheJson) {
  WriteCar(dir.Path(), "B1B2", SampleCar());
  const json figures = json::parse(Run("show --json CARB1B2.RES").out)["figures"];
  const std::string csv = Run("show --csv CARB1B2.RES").out;
  const std::string header = csv.substr(0, csv.find("\r\n"));
  // The row starts after the header and its two-byte line end. With a header of 100 characters and
  // the next line end at 180, it starts at 102 and has 180 - 100 - 2 = 78 characters.
  const std::string row =
      csv.substr(header.size() + 2, csv.find("\r\n", header.size() + 2) - header.size() - 2);
  std::vector<std::string> names, cells;
  // At the last name find gives npos, which min turns into the length; at then becomes length + 1
  // and the loop ends. Because of the <= an empty last cell still counts: "a," gives a and an
  // empty string. Commas within quotes are not recognised, so the sample car's texts must be free
  // of them.
  for (std::size_t at = 0; at <= header.size();) {
    const std::size_t comma = std::min(header.find(',', at), header.size());
    names.push_back(header.substr(at, comma - at));
    at = comma + 1;
  }
  for (std::size_t at = 0; at <= row.size();) {
    const std::size_t comma = std::min(row.find(',', at), row.size());
    cells.push_back(row.substr(at, comma - at));
    at = comma + 1;
  }
  ASSERT_EQ(names.size(), cells.size());
  // The race's figures are a group of their own in the JSON; its numbers that are the same for
  // every car in number (not the shifts) are columns under their own names.
  json flat = figures;
  flat.erase("race");
  for (const char* race : {"zeroTo60Seconds", "zeroTo100Seconds", "quarterMileSeconds",
                           "quarterMileMph", "topSpeedMph"}) {
    flat[race] = figures["race"][race];
  }
  std::size_t checked = 0;
  for (const auto& [key, value] : flat.items()) {
    const auto cellOf = [&](const std::string& column) {
      const auto at = std::find(names.begin(), names.end(), column);
      EXPECT_NE(at, names.end()) << column;
      // A missing column is reported above and read as empty here, which keeps the lookup from
      // indexing past the end of cells.
      return at == names.end() ? std::string()
                               : cells[static_cast<std::size_t>(at - names.begin())];
    };
    // A figure without a value, null in the JSON, is an empty cell in the CSV; zeroTo60Seconds is
    // one for the sample car, which never gets there.
    const auto text = [](const json& v) { return v.is_null() ? std::string() : v.dump(); };
    if (value.is_array()) {
      for (std::size_t i = 0; i < value.size(); ++i, ++checked) {
        const std::string cell = cellOf(key + "[" + std::to_string(i) + "]");
        // Fractions are compared as numbers, so the two formats may write the same value with
        // different digits.
        if (value[i].is_number_float()) {
          EXPECT_DOUBLE_EQ(std::stod(cell), value[i].get<double>()) << key << i;
        } else {
          EXPECT_EQ(cell, text(value[i])) << key << "[" << i << "]";
        }
      }
    } else if (value.is_number_float()) {
      EXPECT_DOUBLE_EQ(std::stod(cellOf(key)), value.get<double>()) << key;
      ++checked;
    } else {
      EXPECT_EQ(cellOf(key), text(value)) << key;
      ++checked;
    }
  }
  // Array elements count singly: the five arrays of seven gears give 35, wheelCoordCar1 gives 12,
  // the race 5, and the other figures make up the rest. The fixed total notices a figure that has
  // vanished from the JSON, where the loop would simply have less to compare.
  EXPECT_EQ(checked, 74u);
}

// Exports of the first layout ("format": "wrenchbay car", "version": 1) are read as before;
// "file" and "figures" are not read, whatever they hold.
TEST_F(JsonSchema, ImportReadsTheFirstLayoutAndIgnoresFileAndFigures) {
  WriteCar(dir.Path(), "B1B2", SampleCar());
  const json current = json::parse(Run("export CARB1B2.RES").out);
  json first = current;
  first.erase("file");
  first["format"] = "wrenchbay car";
  first["version"] = 1;
  json changed = current;
  changed["file"] = "somewhere/else.RES";
  // A made-up key is accepted under figures, where under fields it would be refused, and the wrong
  // power must leave no trace in the car.
  changed["figures"] = {{"maxPowerHp", 99999}, {"made up", true}};
  for (const json& layout : {first, changed}) {
    WriteText(dir / "in.json", layout.dump(2));
    fs::remove(dir / "CARNEW1.RES");
    const Outcome run = Run("import in.json CARNEW1.RES");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Bytes("CARNEW1.RES"), SavedByTheEditor(SampleCar().Build()));
  }
  // The version key belongs to the older format alone: required there, it is refused as an unknown
  // key beside format 1.
  json noVersion = first;
  noVersion.erase("version");
  WriteText(dir / "in.json", noVersion.dump());
  EXPECT_NE(Run("import in.json CARNEW2.RES").err.find("version: missing"), std::string::npos);
}

}  // namespace
}  // namespace wb::test
