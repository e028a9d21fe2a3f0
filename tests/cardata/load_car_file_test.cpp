// The loader: which files load and what they load as, every check's message, and that a file
// failing any check leaves the car in memory as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cardata/car_image.h"
#include "cardata/res_file.h"
#include "cardata/sim_fields.h"
#include "support/car_builder.h"
#include "support/temp_dir.h"

namespace wb::test {
namespace {

// Header entries of the default (saver) layout: tags "edesgnamgsnasimd".
constexpr std::size_t kEdesEntry = 0;
// Entry n has its tag at byte 6 + 4n and its offset at byte 22 + 4n, so gnam has its tag at 10 and
// its offset at 26.
constexpr std::size_t kGnamEntry = 1;
constexpr std::size_t kGsnaEntry = 2;
constexpr std::size_t kSimdEntry = 3;

// Reads a little-endian word, so at + 1 must still lie inside the image. Header sizes and offsets
// are four bytes wide and this sees only the low two; a test that cares about the high two has to
// look at them separately.
uint16_t WordAt(const std::array<uint8_t, kCarImageSize>& image, std::size_t at) {
  return static_cast<uint16_t>(image[at] | (image[at + 1] << 8));
}

// The car is global state that outlives a test, so it is reset on both sides of each one: before,
// so that nothing left over can satisfy an expectation, and after, so that other suites start
// clean.
class LoadCarFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCarState(); }
  void TearDown() override { ResetCarState(); }

  CarFileResult Load(const CarFileBuilder& builder) { return LoadBytes(builder.Build()); }
  CarFileResult LoadBytes(const std::vector<uint8_t>& bytes) {
    // LoadCarFile takes a path, so the bytes go through a real file in the temporary directory.
    return LoadCarFile(WriteCarBytes(dir_.Path(), "TEST", bytes).string());
  }

  TempDir dir_;
};

// 38 header bytes, 776 record bytes and one NUL for each of the three texts make 817.
TEST_F(LoadCarFileTest, SmallestFileLoadsWithEmptyTexts) {
  const auto bytes = CarFileBuilder().DescriptionRaw("").Build();
  ASSERT_EQ(bytes.size(), 817u);
  // An old name and a set flag are planted first; otherwise a load that left both alone would pass
  // too.
  Car().carTexts.longName = "previous";
  Car().modifiedFlag = true;

  // The call after << runs only when the assertion fails, and it loads the file a second time just
  // to get the message.
  ASSERT_TRUE(LoadBytes(bytes)) << LoadBytes(bytes).message;
  EXPECT_EQ(Car().carTexts, CarTexts{});
  EXPECT_FALSE(Car().modifiedFlag);
}

TEST_F(LoadCarFileTest, CopiesTheRecordAndTextsAndNormalisesTheHeader) {
  CarFileBuilder builder;
  builder.SimPattern(7).Description({"Line one", "", "Line three"}).ShortName("ABCD");
  builder.LongName("Demo Roadster");
  ASSERT_TRUE(Load(builder));

  EXPECT_TRUE(std::equal(builder.Sim().begin(), builder.Sim().end(), SimData()));
  EXPECT_EQ(Car().carTexts.description[0], "Line one");
  EXPECT_EQ(Car().carTexts.description[1], "");
  EXPECT_EQ(Car().carTexts.description[2], "Line three");
  EXPECT_EQ(Car().carTexts.description[3], "");
  EXPECT_EQ(Car().carTexts.shortName, "ABCD");
  EXPECT_EQ(Car().carTexts.longName, "Demo Roadster");

  const auto& image = Car().carImage;
  // The description as scanned: 8 + 2 + 10 + 1 characters and a NUL, 22 bytes. Offsets count from
  // the end of the 38-byte header, so gsna starts at 776 + 22 = 798 and gnam, after "ABCD" and its
  // NUL, at 803.
  const std::size_t edes = std::string("Line one]]Line three]").size() + 1;
  EXPECT_EQ(WordAt(image, 0), builder.Build().size());
  EXPECT_EQ(WordAt(image, 4), 4);
  EXPECT_EQ(std::string(image.begin() + 6, image.begin() + 22), "edesgnamgsnasimd");
  EXPECT_EQ(WordAt(image, 22), 776);
  EXPECT_EQ(WordAt(image, 30), 776 + edes);
  EXPECT_EQ(WordAt(image, 26), 776 + edes + 5);
  // The high words of the file size and of the edes, gnam and gsna offsets, then all four bytes of
  // the simd offset, which is 0 because the record comes first.
  for (std::size_t at : {2, 3, 24, 25, 28, 29, 32, 33, 34, 35, 36, 37}) {
    EXPECT_EQ(image[at], 0) << "header byte " << at;
  }
}

TEST_F(LoadCarFileTest, AcceptsTagsAndResourcesInAnyOrder) {
  CarFileBuilder builder;
  // The header order and the data order differ from each other and from the default, so a loader
  // that relied on position instead of on tags and offsets would fail here. The tags in memory
  // must still come out in the default order.
  builder.HeaderOrder({"simd", "gnam", "edes", "gsna"}).DataOrder({"gnam", "edes", "gsna", "simd"});
  builder.SimPattern(3).Description({"Hello"}).ShortName("HI").LongName("Reordered");
  ASSERT_TRUE(Load(builder)) << Load(builder).message;

  EXPECT_TRUE(std::equal(builder.Sim().begin(), builder.Sim().end(), SimData()));
  EXPECT_EQ(Car().carTexts.description[0], "Hello");
  EXPECT_EQ(Car().carTexts.shortName, "HI");
  EXPECT_EQ(Car().carTexts.longName, "Reordered");
  EXPECT_EQ(std::string(Car().carImage.begin() + 6, Car().carImage.begin() + 22),
            "edesgnamgsnasimd");
}

TEST_F(LoadCarFileTest, CutsOverlongTextsButCountsTheirBytes) {
  const std::string forty(40, 'L');
  CarFileBuilder builder;
  // Each limit is exceeded: 40 characters against 32, 6 against 4 and 25 against 20. The cut must
  // not run over into the next line, so "short" has to arrive whole.
  builder.Description({forty, "short"}).ShortName("SIXSIX").LongName(std::string(25, 'N'));
  ASSERT_TRUE(Load(builder));

  EXPECT_EQ(Car().carTexts.description[0], forty.substr(0, 32));
  EXPECT_EQ(Car().carTexts.description[1], "short");
  EXPECT_EQ(Car().carTexts.shortName, "SIXS");
  EXPECT_EQ(Car().carTexts.longName, std::string(20, 'N'));
  // The offsets count every byte scanned, the dropped ones included.
  const std::size_t edes = 40 + 1 + 5 + 1 + 1;
  // edes takes 48 bytes, which puts gsna at 824; "SIXSIX" and its NUL take 7 more, which puts gnam
  // at 831. Counting the cut texts instead would give smaller offsets.
  EXPECT_EQ(WordAt(Car().carImage, 30), 776 + edes);
  EXPECT_EQ(WordAt(Car().carImage, 26), 776 + edes + 7);
}

TEST_F(LoadCarFileTest, LargestAcceptedFileIs2047Bytes) {
  // 814 + edes (1230 characters and a NUL) + two empty names.
  const auto bytes = CarFileBuilder().DescriptionRaw(std::string(1221, 'x') + "]]]]]]]]]").Build();
  ASSERT_EQ(bytes.size(), 2047u);
  // The first line is far over its limit, yet the file loads: line length is cut, and only
  // characters after the ninth break are refused.
  ASSERT_TRUE(LoadBytes(bytes)) << LoadBytes(bytes).message;
  EXPECT_EQ(Car().carTexts.description[0], std::string(32, 'x'));
}

TEST_F(LoadCarFileTest, DescriptionLineBreaks) {
  // Nine lines each followed by "]" (the saver's form) and a tenth "]" with nothing after it
  // both load; a character on a tenth line does not.
  EXPECT_TRUE(Load(CarFileBuilder().DescriptionRaw("1]2]3]4]5]6]7]8]9]")));
  EXPECT_EQ(Car().carTexts.description[8], "9");
  EXPECT_TRUE(Load(CarFileBuilder().DescriptionRaw("1]2]3]4]5]6]7]8]9]]]")));
  EXPECT_EQ(Load(CarFileBuilder().DescriptionRaw("1]2]3]4]5]6]7]8]9]X")).message,
            "Car description has too many lines");
}

TEST_F(LoadCarFileTest, ByteFieldsAndSignedWordsReadAsStored) {
  CarFileBuilder builder;
  // 255 must not come back as -1, while 65472 read as a signed word is 65472 - 65536 = -64.
  builder.SimByte(sim::PowerCurve(103), 255).SimWord(sim::WheelCoord(0), 65472);
  builder.SimWord(sim::kSpeedoPosCount, 0x1234);
  ASSERT_TRUE(Load(builder));
  EXPECT_EQ(ReadSimByte(sim::PowerCurve(103)), 255);
  EXPECT_EQ(ReadSimInteger(sim::WheelCoord(0)), -64);
  EXPECT_EQ(ReadSimWord(sim::kSpeedoPosCount), 0x1234);
}

// --- Files that fail a check -------------------------------------------------------------

struct FailCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  // A function, so the file is built when its test runs and not while the table is initialised.
  std::function<std::vector<uint8_t>()> bytes;
  const char* message;
};

// GoogleTest finds this by argument lookup; without it a parameter would be printed as a dump of
// its raw bytes.
void PrintTo(const FailCase& failCase, std::ostream* out) {
  *out << failCase.name;
}

// The declared size stays that of the unpadded file, so these files break two rules. The message
// expected for them shows that the size limit is checked before the declared size.
std::vector<uint8_t> PaddedTo(std::size_t size) {
  auto bytes = CarFileBuilder().Build();
  bytes.resize(size, 'p');
  return bytes;
}

// Each case damages a file that would otherwise load. The default one is 826 bytes long, so an
// offset of 826 - 38 = 788 already points just past the data, and a record at offset 13 would end
// at 38 + 13 + 776 = 827, one byte too far. Where a file breaks several rules, the expected
// message also fixes the order of the checks, so reordering checks in the loader can fail cases
// here.
const FailCase kFailCases[] = {
    {"Size2048", [] { return PaddedTo(2048); }, "RES file is too large."},
    {"Size5000", [] { return PaddedTo(5000); }, "RES file is too large."},
    {"Size813", [] { return CarFileBuilder().TruncateTo(813).FixDeclaredSize().Build(); },
     "RES file is too small"},
    {"Empty", [] { return std::vector<uint8_t>{}; }, "RES file is too small"},
    {"DeclaredSizeOneMore", [] { return CarFileBuilder().DeclaredSize(827).Build(); },
     "Declared and actual size of RES file differ"},
    {"DeclaredSizeHighWordSet", [] { return CarFileBuilder().DeclaredSize(826 + 65536).Build(); },
     "Declared and actual size of RES file differ"},
    {"ThreeResources", [] { return CarFileBuilder().ResourceCount(3).Build(); },
     "RES file does not have exactly 4 resources"},
    {"FiveResources", [] { return CarFileBuilder().ResourceCount(5).Build(); },
     "RES file does not have exactly 4 resources"},
    {"OffsetHighWordSet",
     [] { return CarFileBuilder().OffsetWord(kGsnaEntry, 786 + 65536).Build(); },
     "Bad resource size in RES header"},
    {"OffsetAtEndOfData", [] { return CarFileBuilder().OffsetWord(kGnamEntry, 826 - 38).Build(); },
     "Bad resource size in RES header"},
    {"BadSizeOnUnknownTagToo",
     [] {
       // The offset is checked even though no resource is called "junk": 38 + 900 lies beyond the
       // 826 bytes.
       return CarFileBuilder().TagText(kGnamEntry, "junk").OffsetWord(kGnamEntry, 900).Build();
     },
     "Bad resource size in RES header"},
    {"SimdTagMissing", [] { return CarFileBuilder().TagText(kSimdEntry, "SIMD").Build(); },
     "simd missing from RES header"},
    {"EdesTagMissing", [] { return CarFileBuilder().TagText(kEdesEntry, "edex").Build(); },
     "edes missing from RES header"},
    {"GsnaTagMissing", [] { return CarFileBuilder().TagText(kGsnaEntry, "gnam").Build(); },
     "gsna missing from RES header"},
    {"GnamTagMissing", [] { return CarFileBuilder().TagText(kGnamEntry, "edes").Build(); },
     "gnam missing from RES header"},
    {"FirstMissingInCheckOrder",
     [] {
       // gnam comes first in the header, but the message names gsna: the order of the checks
       // counts, not the order of the entries.
       return CarFileBuilder().TagText(kGnamEntry, "xxxx").TagText(kGsnaEntry, "yyyy").Build();
     },
     "gsna missing from RES header"},
    {"OffsetOf32768IsMissing",
     [] { return CarFileBuilder().OffsetWord(kGnamEntry, 32768).Build(); },
     "gnam missing from RES header"},
    {"OffsetOf65535IsMissing",
     [] { return CarFileBuilder().OffsetWord(kSimdEntry, 65535).Build(); },
     "simd missing from RES header"},
    {"LaterDuplicateTagReplacesEarlier",
     [] {
       // Two simd entries: the first has the good offset 0, the last has 32768, which counts as
       // missing. The last one wins. edes is gone as well, so simd must be checked before it.
       return CarFileBuilder()
           .TagText(kEdesEntry, "simd")
           .OffsetWord(kEdesEntry, 0)
           .OffsetWord(kSimdEntry, 32768)
           .Build();
     },
     "simd missing from RES header"},
    {"LaterDuplicateTagRestoresEarlier",
     [] {
       // The reverse: the bad simd entry comes first and the good one replaces it. The load gets
       // past simd and stops at edes, whose tag was overwritten.
       return CarFileBuilder().TagText(kEdesEntry, "simd").OffsetWord(kEdesEntry, 32768).Build();
     },
     "edes missing from RES header"},
    {"SimdPastTheEnd", [] { return CarFileBuilder().OffsetWord(kSimdEntry, 13).Build(); },
     "simd declared to be past the end of the RES file"},
    {"TenthLineHoldsACharacter",
     [] { return CarFileBuilder().DescriptionRaw("]]]]]]]]]x").Build(); },
     "Car description has too many lines"},
    {"LinebreakInShortName", [] { return CarFileBuilder().ShortName("A]B").Build(); },
     "Unexpected linebreak in short car name"},
    {"LinebreakInLongName", [] { return CarFileBuilder().LongName("Fast]Car").Build(); },
     "Unexpected linebreak in long car name"},
    {"OneSpareByteAtTheEnd", [] { return CarFileBuilder().Append("x").FixDeclaredSize().Build(); },
     "Early termination of RES file text resource"},
    {"LastTextWithoutItsNul",
     [] { return CarFileBuilder().LongName("Open").TruncateTo(829).FixDeclaredSize().Build(); },
     "Early termination of RES file text resource"},
    {"DescriptionRunsToTheEndOfTheFile",
     [] {
       // With the description last, two empty names fill bytes 814 and 815 and "abc" starts at
       // 816. Cutting at 819 removes just its NUL.
       return CarFileBuilder()
           .DataOrder({"simd", "gsna", "gnam", "edes"})
           .DescriptionRaw("abc")
           .TruncateTo(816 + 3)
           .FixDeclaredSize()
           .Build();
     },
     "Early termination of RES file text resource"},
    // A text that runs into the end of the file is checked up to there first.
    {"TenthLineRunsToTheEndOfTheFile",
     [] {
       // Nine breaks and the x are 10 bytes, so only the NUL is cut off. The line check must
       // report before the missing end does.
       return CarFileBuilder()
           .DataOrder({"simd", "gsna", "gnam", "edes"})
           .DescriptionRaw("]]]]]]]]]x")
           .TruncateTo(816 + 10)
           .FixDeclaredSize()
           .Build();
     },
     "Car description has too many lines"},
    {"LinebreakInAShortNameRunningToTheEnd",
     [] {
       // The empty description and long name take one byte each, so "A]" sits at 816 and 817 and
       // the cut removes its NUL.
       return CarFileBuilder()
           .DataOrder({"simd", "edes", "gnam", "gsna"})
           .DescriptionRaw("")
           .ShortName("A]")
           .TruncateTo(816 + 2)
           .FixDeclaredSize()
           .Build();
     },
     "Unexpected linebreak in short car name"},
    {"TextsShareBytesAndTheFileEndsInJunk",
     [] {
       // Both names point at the description's NUL, so the texts add up to the file size,
       // but the file's last byte belongs to no resource.
       return CarFileBuilder()
           .DescriptionRaw("")
           .OffsetWord(kGsnaEntry, 776)
           .OffsetWord(kGnamEntry, 776)
           .PatchByte(815, 'j')
           .PatchByte(816, 'k')
           .Build();
     },
     "End of RES file at unexpected position"},
};

class LoadCarFileFailure : public ::testing::TestWithParam<FailCase> {
 protected:
  void SetUp() override { ResetCarState(); }
  void TearDown() override { ResetCarState(); }
  TempDir dir_;
};

// Loading has to be all or nothing: the car is compared with a snapshot taken before the failed
// load, image, texts and flag alike.
TEST_P(LoadCarFileFailure, ReportsTheCheckAndKeepsTheCarInMemory) {
  // A car already open and edited.
  CarFileBuilder loaded;
  loaded.SimPattern(11).Description({"Kept"}).ShortName("KEEP").LongName("Kept car");
  ASSERT_TRUE(LoadCarFile(WriteCar(dir_.Path(), "KEEP", loaded).string()));
  // The edit makes the car differ from its file and sets the modified flag, so a failed load that
  // reloaded or reset the car would show.
  WriteSimWord(sim::kCarMass, 4321);
  const CarState before = Car();

  const auto path = WriteCarBytes(dir_.Path(), "FAIL", GetParam().bytes());
  const CarFileResult result = LoadCarFile(path.string());

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, GetParam().message);
  EXPECT_EQ(Car().carImage, before.carImage);
  EXPECT_EQ(Car().carTexts, before.carTexts);
  EXPECT_TRUE(Car().modifiedFlag);
}

INSTANTIATE_TEST_SUITE_P(Checks, LoadCarFileFailure, ::testing::ValuesIn(kFailCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A directory is tried as well as a missing file, because on Linux opening a directory for reading
// can succeed and only the read then fails. Both must give the same message and keep the edited
// car.
TEST_F(LoadCarFileTest, FileThatCannotBeOpened) {
  WriteSimWord(sim::kCarMass, 77);
  const std::string missing = (dir_.Path() / "CARNONE.RES").string();
  EXPECT_EQ(LoadCarFile(missing).message, "Could not open RES file for reading.");
  EXPECT_EQ(LoadCarFile(dir_.Path().string()).message, "Could not open RES file for reading.");
  EXPECT_EQ(ReadSimWord(sim::kCarMass), 77);
  EXPECT_TRUE(Car().modifiedFlag);
}

TEST_F(LoadCarFileTest, AcceptsProgramPathsWithBackslashes) {
  std::filesystem::create_directory(dir_ / "CARS");
  WriteCar(dir_ / "CARS", "B1B2", CarFileBuilder().LongName("Backslash"));
  // The path loaded below is relative, so the working directory has to be the one that holds CARS.
  ScopedCurrentDir inside(dir_.Path());
  ASSERT_TRUE(LoadCarFile("CARS\\CARB1B2.RES"));
  EXPECT_EQ(Car().carTexts.longName, "Backslash");
}

}  // namespace
}  // namespace wb::test
