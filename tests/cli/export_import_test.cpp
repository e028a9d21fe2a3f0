// export and import: the JSON holds the whole car, so that importing it writes the very file
// the editor's F10 would write for the original; import refuses anything else and names why.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "cardata/res_file.h"
#include "cli/cli_fixture.h"

namespace wb::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Every byte a text can hold (all but NUL and "]"), spread over the nine description lines
// and the two names.
CarFileBuilder EveryTextByte(CarFileBuilder builder) {
  std::string bytes;
  // The counter is an int because a byte-sized one could never reach 256, and the loop would not
  // end.
  for (int byte = 1; byte < 256; ++byte) {
    // The "]" separates description lines, and import refuses a text that holds one, so with it in
    // the set the round trip would fail.
    if (byte != ']') bytes += static_cast<char>(byte);
  }
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < 9 * kDescriptionLineLength; at += kDescriptionLineLength) {
    // Once the bytes run out, empty strings fill up the nine lines. Without the test, substr would
    // throw as soon as the start lies beyond the end of the string.
    lines.push_back(at < bytes.size() ? bytes.substr(at, kDescriptionLineLength) : "");
  }
  // The short name has four characters, the most that import accepts. In the long name 0x82 is
  // U+00E9 in the game's code page, so the texts also exercise the conversion to Unicode and back.
  return builder.Description(lines).ShortName("\x01\x7F\xE1\xFF").LongName("Caf\x82 \x9E\xB3\xDB");
}

// Shares RoundTrip, which passes a car through car.json and hands back the import's outcome for
// the caller to judge.
class ExportImport : public Cli {
 protected:
  Outcome RoundTrip(const std::string& car, const std::string& result) {
    // A failed export is recorded with EXPECT, since ASSERT cannot be used in a function that
    // returns a value. The import then runs all the same, possibly on a car.json from an earlier
    // case, so the export's failure is the one to look at first.
    const Outcome exported = Run("export " + car + " -o car.json");
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    return Run("import car.json " + result);
  }
};

TEST_F(ExportImport, ImportWritesWhatTheEditorWouldSaveForTheOriginal) {
  const struct {
    const char* what;
    CarFileBuilder builder;
  } cases[] = {
      {"every record byte from a pattern", CarFileBuilder().SimPattern(7)},
      {"another pattern, every text byte", EveryTextByte(CarFileBuilder().SimPattern(0xBEEF))},
      {"count words with high bytes, unnamed bytes set",
       CarFileBuilder()
           .SimWord(sim::kSpeedoPosCount, 0xAB05)
           .SimWord(sim::kRevMeterPosCount, 0xFF80)
           .SimByte(1, 0x11)
           .SimWord(162, 0xFFEE)
           .SimByte(173, 0x42)
           .SimByte(775, 0x99)},
      {"negative wheel coordinates", SampleCar().SimWord(sim::WheelCoord(0), 0xF700)},
      {"the resources in another order", SampleCar()
                                             .HeaderOrder({"simd", "gnam", "edes", "gsna"})
                                             .DataOrder({"gnam", "edes", "simd", "gsna"})},
      {"over-long texts, cut by the loader", CarFileBuilder()
                                                 .Description({std::string(40, 'x')})
                                                 .ShortName("SIXSIX")
                                                 .LongName(std::string(25, 'n'))},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> original = c.builder.Build();
    WriteCarBytes(dir.Path(), "ORIG", original);
    // Removed first, so that a copy left by the case before cannot pass for this one's result. On
    // the first pass there is nothing to remove, which fs::remove accepts.
    fs::remove(dir / "CARCOPY.RES");
    const Outcome imported = RoundTrip("CARORIG.RES", "CARCOPY.RES");
    ASSERT_EQ(imported.exitCode, 0) << c.what << "\n" << imported.err;
    // The expected bytes are the editor's save, not the original: with resources in another order
    // or a 40-character description line the two may differ, because saving writes the editor's
    // own layout.
    EXPECT_EQ(Bytes("CARCOPY.RES"), SavedByTheEditor(original)) << c.what;
  }
}

TEST_F(ExportImport, TheJsonNamesFieldsTextsAndUnnamedBytes) {
  WriteCar(
      dir.Path(), "B1B2",
      SampleCar().LongName("Caf\x82").SimWord(sim::kSpeedoPosCount, 0x0203).SimWord(162, 0xAB01));
  const Outcome run = Run("export CARB1B2.RES");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto json = ordered_json::parse(run.out);
  EXPECT_EQ(json["texts"]["longName"], "Caf\xC3\xA9") << "Unicode from the game's code page";
  EXPECT_EQ(json["fields"]["carMass"], 30);
  EXPECT_EQ(json["fields"]["speedoPosCount"], 0x0203) << "the high byte is part of the count";
  EXPECT_EQ(json["fields"]["powerCurve"].size(), 104u);
  // SimWord(162, 0xAB01) stores the low byte first, 01 at offset 162 and AB at 163. The hex text
  // lists the bytes in file order, hence 01AB and not AB01.
  EXPECT_EQ(json["unnamedBytes"][1], ordered_json({{"offset", 162}, {"hex", "01AB"}}));
  EXPECT_EQ(json["unnamedBytes"].size(), kNotInterpretedRanges.size());
}

TEST_F(ExportImport, StandardOutputIntoStandardInput) {
  WriteCar(dir.Path(), "B1B2", SampleCar());
  ASSERT_EQ(Run("export CARB1B2.RES -o -").exitCode, 0);
  // The first run's standard output is picked up from out.txt and copied under a name of its own,
  // so that the second run's input is a file apart from the one output is captured in.
  fs::copy_file(dir / "out.txt", dir / "piped.json");
  const Outcome imported = Run("import - CARPIPE.RES", "piped.json");
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(Bytes("CARPIPE.RES"), SavedByTheEditor(SampleCar().Build()));
}

// A valid export, changed by one edit, is refused with a message naming the key, and the car
// it would have replaced stays as it was.
TEST_F(ExportImport, RefusalsNameTheKeyAndWriteNothing) {
  WriteCar(dir.Path(), "B1B2", SampleCar());
  ASSERT_EQ(Run("export CARB1B2.RES -o good.json").exitCode, 0);
  const ordered_json good = ordered_json::parse(Slurp(dir / "good.json"));
  // This car needs a long name different from the imported one's: if both held the same bytes, a
  // wrongful replacement would leave CARKEEP.RES looking untouched.
  WriteCar(dir.Path(), "KEEP", SampleCar().LongName("Keep me"));
  const std::vector<unsigned char> kept = Bytes("CARKEEP.RES");

  using Edit = std::function<void(ordered_json&)>;
  // Limits are tried one step outside: 65536 for a word, 256 for a byte, -32769 for an integer. A
  // message is only a part of the error text, so where the rest is left open, as for the huge
  // number, the key alone is checked.
  const struct {
    const char* what;
    Edit edit;
    const char* message;
  } cases[] = {
      {"unknown top key", [](auto& j) { j["extra"] = 1; }, "extra: unknown key"},
      {"missing fields", [](auto& j) { j.erase("fields"); }, "fields: missing"},
      {"missing field", [](auto& j) { j["fields"].erase("carMass"); }, "fields.carMass: missing"},
      {"unknown field", [](auto& j) { j["fields"]["turbo"] = 1; }, "fields.turbo: unknown key"},
      {"word too large", [](auto& j) { j["fields"]["carMass"] = 65536; },
       "fields.carMass: 65536 is too large (a word, 0 to 65535)"},
      {"negative word", [](auto& j) { j["fields"]["carMass"] = -1; },
       "fields.carMass: -1 is negative"},
      {"huge number", [](auto& j) { j["fields"]["carMass"] = 18446744073709551615ull; },
       "fields.carMass: "},
      {"fraction", [](auto& j) { j["fields"]["carMass"] = 1.5; }, "must be a whole number"},
      {"string for a number", [](auto& j) { j["fields"]["carMass"] = "30"; }, "not a string"},
      {"byte too large", [](auto& j) { j["fields"]["powerCurve"][51] = 256; },
       "fields.powerCurve[51]: 256 is too large (a byte, 0 to 255)"},
      {"integer too small", [](auto& j) { j["fields"]["wheelCoord"][11] = -32769; },
       "fields.wheelCoord[11]: -32769 is too small (an integer"},
      {"short array", [](auto& j) { j["fields"]["gearRatio"].erase(6); },
       "fields.gearRatio: must be an array of 7 numbers"},
      {"pair of three", [](auto& j) { j["fields"]["speedoPos"][3].push_back(1); },
       "fields.speedoPos[3]: must be an array of 2 numbers"},
      {"pair byte too large", [](auto& j) { j["fields"]["steeringDots"][2][1] = 300; },
       "fields.steeringDots[2][1]: 300 is too large"},
      {"text too long", [](auto& j) { j["texts"]["shortName"] = "ABCDE"; },
       "texts.shortName: 5 characters is too long, shortName holds at most 4"},
      {"line break in a text", [](auto& j) { j["texts"]["description"][2] = "a]b"; },
       "texts.description[2]: a text cannot hold \"]\""},
      {"character the game lacks", [](auto& j) { j["texts"]["longName"] = "5 \xE2\x82\xAC"; },
       "texts.longName: the game's character set has no U+20AC"},
      {"eight lines", [](auto& j) { j["texts"]["description"].erase(8); },
       "texts.description: must be an array of 9 strings"},
      {"unnamed bytes moved", [](auto& j) { j["unnamedBytes"][1]["offset"] = 163; },
       "unnamedBytes[1].offset: must be 162"},
      {"unnamed bytes short", [](auto& j) { j["unnamedBytes"][2]["hex"] = "00"; },
       "unnamedBytes[2].hex: must be 16 hex digits (8 bytes)"},
      {"unnamed bytes not hex", [](auto& j) { j["unnamedBytes"][0]["hex"] = "0G"; },
       "unnamedBytes[0].hex: must be 2 hex digits (1 byte)"},
      {"another format", [](auto& j) { j["format"] = "something else"; }, "format: must be"},
      {"a later format", [](auto& j) { j["format"] = 2; }, "format: must be 1"},
      {"a version beside format 1", [](auto& j) { j["version"] = 1; }, "version: unknown key"},
      {"not an object",
       [](auto& j) {
         // The assignment goes through the reference and replaces the whole document, not a
         // member, so it is the check of the root itself that has to answer.
         j = ordered_json::array({1, 2});
       },
       "the file: must be a JSON object"},
  };
  for (const auto& c : cases) {
    // Every case starts from a fresh copy, so that its one edit is the only thing wrong and the
    // message can be put down to it.
    ordered_json changed = good;
    c.edit(changed);
    WriteText(dir / "bad.json", changed.dump(2));
    // The same bad file is aimed at a car that exists and at a name that does not, since a refusal
    // must neither replace the one nor create the other.
    for (const char* target : {"CARKEEP.RES", "CARNEW1.RES"}) {
      const Outcome run = Run(std::string("import bad.json ") + target);
      EXPECT_EQ(run.exitCode, 1) << c.what;
      EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
      EXPECT_NE(run.err.find(std::string("Nothing was written to ") + target), std::string::npos);
    }
    EXPECT_EQ(Bytes("CARKEEP.RES"), kept) << c.what;
    EXPECT_FALSE(fs::exists(dir / "CARNEW1.RES")) << c.what;
  }
}

TEST_F(ExportImport, TextProblemsOfTheFileItselfAreRefusedToo) {
  WriteCar(dir.Path(), "B1B2", SampleCar());
  ASSERT_EQ(Run("export CARB1B2.RES -o good.json").exitCode, 0);
  // Here the raw text is edited, because a key given twice or a cut end cannot be expressed in a
  // parsed JSON object.
  std::string text = Slurp(dir / "good.json");
  const std::size_t mass = text.find("\"carMass\": 30,");
  // The insert and replace calls below build on this position and would throw on npos, so the test
  // stops here if the export's spacing or the sample car's mass is no longer what the search
  // expects.
  ASSERT_NE(mass, std::string::npos);
  // The key carMass with its quotes, colon and space takes 11 characters, so mass + 11 is the
  // first digit of 30, and the overflow case swaps exactly those two digits for 8e8888888888.
  const struct {
    const char* what;
    std::string json;
    const char* message;
  } cases[] = {
      {"a key given twice", std::string(text).insert(mass, "\"carMass\": 99, "),
       "fields.carMass: key given twice"},
      {"cut short", text.substr(0, text.size() / 2), "not valid JSON: parse error"},
      {"empty", "", "not valid JSON"},
      {"not UTF-8", std::string(text).replace(text.find("Demo"), 1, "\xFF"), "not valid JSON"},
      {"a number too large for any type", std::string(text).replace(mass + 11, 2, "8e8888888888"),
       "not valid JSON: number overflow"},
  };
  for (const auto& c : cases) {
    WriteText(dir / "bad.json", c.json);
    const Outcome run = Run("import bad.json CARNEW1.RES");
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_FALSE(fs::exists(dir / "CARNEW1.RES")) << c.what;
  }
  // These are 1048577 spaces, one byte over 1 MiB. Blanks alone are no valid JSON either, so the
  // message is what shows that the size was the reason.
  WriteText(dir / "huge.json", std::string((1 << 20) + 1, ' '));
  const Outcome huge = Run("import huge.json CARNEW1.RES");
  EXPECT_EQ(huge.exitCode, 1);
  EXPECT_NE(huge.err.find("huge.json is larger than 1 MiB"), std::string::npos) << huge.err;
}

// Slips of the command line that would put a car where another file is, or JSON over a car.
TEST_F(ExportImport, NeitherWritesOverTheOtherKindOfFile) {
  WriteCar(dir.Path(), "B1B2", SampleCar());
  WriteCarBytes(dir.Path(), "BROK", SampleCar().TruncateTo(700).Build());
  ASSERT_EQ(Run("export CARB1B2.RES -o car.json").exitCode, 0);
  const std::string json = Slurp(dir / "car.json");
  WriteText(dir / "notes.txt", "my notes");

  const Outcome overJson = Run("import car.json car.json");
  // A target that the command refuses ends the run with 64, as against 1 for JSON whose content is
  // refused.
  EXPECT_EQ(overJson.exitCode, 64);
  EXPECT_NE(overJson.err.find("car.json exists and is not a car resource file"), std::string::npos);
  EXPECT_EQ(Slurp(dir / "car.json"), json);
  EXPECT_EQ(Run("import car.json notes.txt").exitCode, 64);
  EXPECT_EQ(Slurp(dir / "notes.txt"), "my notes");

  const std::vector<unsigned char> car = Bytes("CARB1B2.RES");
  EXPECT_EQ(Run("export CARB1B2.RES -o CARB1B2.RES").exitCode, 64);
  EXPECT_EQ(Run("export CARB1B2.RES -o backup.res").exitCode, 64) << "a .RES name, any case";
  EXPECT_EQ(Bytes("CARB1B2.RES"), car);
  EXPECT_FALSE(fs::exists(dir / "backup.res"));

  // A broken car file is not taken for one either; once it is out of the way, its export
  // mends it.
  const std::vector<unsigned char> broken = Bytes("CARBROK.RES");
  const Outcome overBroken = Run("import car.json CARBROK.RES");
  EXPECT_EQ(overBroken.exitCode, 64);
  EXPECT_NE(overBroken.err.find("CARBROK.RES exists and is not a car resource file "
                                "(CARBROK.RES: RES file is too small)"),
            std::string::npos)
      << overBroken.err;
  EXPECT_EQ(Bytes("CARBROK.RES"), broken);
  // Renaming frees the name, and the same import then succeeds because its target no longer
  // exists.
  fs::rename(dir / "CARBROK.RES", dir / "CARBROK.RES.bak");
  const Outcome mended = Run("import car.json CARBROK.RES");
  EXPECT_EQ(mended.exitCode, 0) << mended.err;
  EXPECT_EQ(Bytes("CARBROK.RES"), SavedByTheEditor(SampleCar().Build()));
}

TEST_F(ExportImport, TheExportKeepsTheNameItWasGiven) {
  WriteCar(dir.Path(), "B1B2", SampleCar());
  ASSERT_EQ(Run("export CARB1B2.RES -o b1b2.json").exitCode, 0);
  EXPECT_TRUE(fs::exists(dir / "b1b2.json"));
  EXPECT_FALSE(fs::exists(dir / "B1B2.JSON"));
  // Overwriting is refused for a car but not for JSON: the second run finds b1b2.json in place and
  // must still succeed.
  const Outcome again = Run("export CARB1B2.RES -o b1b2.json");
  EXPECT_EQ(again.exitCode, 0) << "an export is replaced by the next one";
}

}  // namespace
}  // namespace wb::test
