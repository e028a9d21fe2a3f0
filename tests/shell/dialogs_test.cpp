// The message box and the yes/no question as the user sees them: the shared box, the texts
// and hints where they belong, and which keys answer.
#include "shell/dialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/display_headless.h"
#include "platform/key_script.h"
#include "platform/surface.h"
#include "support/palette.h"
#include "support/screen_reader.h"

namespace wb {
namespace {

using namespace test::palette;

using test::AnyPixelOf;
using test::ColourOfTextAt;
using test::TextAt;

// The dialogs run against a scripted keyboard and a headless display, and the tests read colours
// and text back from the captured frames. Each test first gives its keys to Type, which installs
// the display; the dialog then takes keys from it until one answers, or throws when the script
// runs out. The fixture paints the screen in colour 1 beforehand, so a pixel drawn outside the box
// stands out. The FitMessage and FitFileListMessage tests need no screen and check only how a text
// is split into two lines.
constexpr int kBackground = 7;

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen().Open(15);
    // Something under the box, so that the box's own bar can be told from the screen.
    Screen().SetFillColor(1);
    Screen().Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  }
  // The display is uninstalled here because display_ is destroyed with the fixture, after
  // TearDown, and the installed pointer must not outlive it.
  void TearDown() override {
    InstallDisplay(nullptr);
    Screen().Close();
  }
  // Must come before the dialog is called. Each call replaces the display, so the count of frames
  // starts again, and a reference from an earlier call must not be used for the old script.
  HeadlessDisplay& Type(std::string_view script) {
    const KeyScript parsed = ParseKeyScript(script);
    EXPECT_EQ(parsed.error, "");
    display_.emplace(parsed.batches, HeadlessOptions{});
    InstallDisplay(&*display_);
    return *display_;
  }
  // The frame the box showed while it waited for its first key.
  static Frame Shown(HeadlessDisplay& display) { return display.LastFrame(); }

  // Optional because a display can only be made once the test's script has been parsed.
  std::optional<HeadlessDisplay> display_;
};

// Checks what both dialogs have in common, for a message that fits on one line, which sits at y
// 192. The hints at y 208 differ between the two and are left to the callers.
void ExpectTheSharedBox(const Frame& frame, const std::string& title, const std::string& message) {
  // Outline in white on the corners (160,160)-(479,223), the bar inside in the background.
  for (const auto& [x, y] : {std::pair{160, 160},
                             {479, 160},
                             {160, 223},
                             {479, 223},
                             {300, 160},
                             {300, 223},
                             {160, 200},
                             {479, 200}}) {
    EXPECT_EQ(frame.At(x, y), kWhite) << x << "," << y;
  }
  // These two points are the inner corners, one pixel in from the outline, so a bar that is too
  // small shows here.
  EXPECT_EQ(frame.At(161, 161), kBackground);
  EXPECT_EQ(frame.At(478, 222), kBackground);
  EXPECT_EQ(frame.At(159, 200), 1) << "nothing drawn outside the box";
  EXPECT_EQ(frame.At(300, 224), 1) << "nothing drawn below the box";
  // The separator line under the title runs across the whole box.
  for (int x = 160; x <= 479; ++x) EXPECT_EQ(frame.At(x, 179), kWhite) << x;
  EXPECT_EQ(TextAt(frame, 168, 168, static_cast<int>(title.size())), title);
  EXPECT_EQ(ColourOfTextAt(frame, 168, 168, static_cast<int>(title.size())), kWhite);
  EXPECT_EQ(TextAt(frame, 168, 192, static_cast<int>(message.size())), message);
  EXPECT_EQ(ColourOfTextAt(frame, 168, 192, static_cast<int>(message.size())), kWhite);
}

TEST_F(Dialogs, MessageBoxLooksAndWaitsForEnterOnly) {
  HeadlessDisplay& display = Type("Esc y n Space Up F1 Enter");
  MessageBox("Error: Test Title", "Something went wrong");
  // The script is used up, so Enter was the key that closed the box and none was left over.
  EXPECT_FALSE(display.KeyAvailable());
  // Every key before Enter was read and ignored: one frame per wait.
  EXPECT_EQ(display.FramesCaptured(), 7u);
  const Frame frame = Shown(display);
  ExpectTheSharedBox(frame, "Error: Test Title", "Something went wrong");
  EXPECT_EQ(TextAt(frame, 168, 208, 5), "Enter");
  EXPECT_EQ(ColourOfTextAt(frame, 168, 208, 5), kKeyRed);
  EXPECT_EQ(TextAt(frame, 216, 208, 7), "Confirm");
  EXPECT_EQ(ColourOfTextAt(frame, 216, 208, 7), kDarkGrey);
}

TEST_F(Dialogs, MessageBoxWithoutEnterKeepsWaiting) {
  Type("Esc Esc");
  // A script that runs out throws instead of blocking, which is how the test can tell that Esc did
  // not close the box.
  EXPECT_THROW(MessageBox("Info: Test", "Waiting"), KeyScriptExhausted);
}

TEST_F(Dialogs, ConfirmLooksAndOnlyLowerCaseYAndNAnswer) {
  // The number of waits equals the number of keys up to the answer: "Y N Enter Esc n" takes 5,
  // since the capitals, Enter and Esc are each read and passed over.
  const struct {
    const char* keys;
    bool answer;
    std::size_t waits;
  } cases[] = {
      {"y", true, 1},
      {"n", false, 1},
      {"Y N Enter Esc Space y", true, 6},
      {"Y N Enter Esc n", false, 5},
  };
  for (const auto& c : cases) {
    HeadlessDisplay& display = Type(c.keys);
    EXPECT_EQ(Confirm("Quit", "Do you really want to leave?"), c.answer) << c.keys;
    EXPECT_EQ(display.FramesCaptured(), c.waits) << c.keys;
  }
  // This is the display of the last case, so the frame was drawn while Confirm waited for its "n".
  const Frame frame = Shown(*display_);
  ExpectTheSharedBox(frame, "Quit", "Do you really want to leave?");
  const struct {
    int x;
    const char* text;
    int colour;
  } hints[] = {{168, "Y", kKeyRed},
               {184, "Yes (Confirm)", kDarkGrey},
               {304, "N", kKeyRed},
               {320, "No (Cancel)", kDarkGrey}};
  for (const auto& h : hints) {
    const int n = static_cast<int>(std::string(h.text).size());
    EXPECT_EQ(TextAt(frame, h.x, 208, n), h.text);
    EXPECT_EQ(ColourOfTextAt(frame, h.x, 208, n), h.colour) << h.text;
  }
}

TEST_F(Dialogs, ConfirmWithoutAnAnswerKeepsWaiting) {
  Type("Y N Esc Enter");
  EXPECT_THROW(Confirm("Quit", "Do you really want to leave?"), KeyScriptExhausted);
}

// Closing a box does not bring back what was under it; the caller has to redraw the screen if the
// box should go.
TEST_F(Dialogs, TheBoxStaysOnTheScreenAfterItCloses) {
  Type("Enter");
  MessageBox("Info: Done", "Closed");
  // Taken from the screen itself after the call has returned, not from a frame the display kept
  // while waiting.
  const Frame after = Screen().Capture();
  EXPECT_EQ(TextAt(after, 168, 168, 10), "Info: Done");
  EXPECT_TRUE(AnyPixelOf(after, 160, 160, 479, 223, kBackground));
}

TEST(FitMessage, BreaksAtASpaceAndCutsWhatStillDoesNotFit) {
  const std::string long38(38, 'x');
  struct Case {
    std::string message;
    std::string first;
    std::string second;
    bool cut;
  };
  // A line holds 38 characters. "The car file was changed outside the" is 36, and "editor." would
  // take it to 44, so the break falls before it. In the last case the second line ends in "..."
  // and is exactly 38 long with it. A break in the middle of a word loses nothing, so cut stays
  // false there.
  const Case cases[] = {
      {"Fits on one line.", "Fits on one line.", "", false},
      {long38, long38, "", false},
      {"The car file was changed outside the editor. Overwrite?",
       "The car file was changed outside the", "editor. Overwrite?", false},
      {long38 + "yz", long38, "yz", false},  // no space to break at: mid-word
      {"Could not delete STDAC001.PVS. Left in CARS\\: STDAC001.PVS, STDBC001.PVS, CARC001.RES.",
       "Could not delete STDAC001.PVS. Left in", "CARS\\: STDAC001.PVS, STDBC001.PVS, ...", true},
  };
  for (const Case& c : cases) {
    const MessageLines lines = FitMessage(c.message);
    EXPECT_EQ(lines.first, c.first) << c.message;
    EXPECT_EQ(lines.second, c.second) << c.message;
    EXPECT_EQ(lines.cut, c.cut) << c.message;
    EXPECT_LE(lines.first.size(), kMessageCells);
    EXPECT_LE(lines.second.size(), kMessageCells);
  }
}

// A message naming files: whole when it fits, else with the names counted, else its first
// line and where to read the rest; the box never shows a name cut short.
TEST(FitFileListMessage, ShowsTheNamesTheirCountOrWhereTheListIs) {
  const std::string fits = "Left in CARS\\: STC001.P3S.";
  const std::string named =
      "Could not delete STDAC001.PVS. Left in CARS\\: STDAC001.PVS, STDBC001.PVS, CARC001.RES.";
  const std::string counted = "Could not delete STDAC001.PVS. Left in CARS\\: 3 files.";
  const std::string longNamed =
      "Copied to the current folder. Could not delete STDAANSX.PVS. Left in the current folder: "
      "STDAANSX.PVS, STDBANSX.PVS, CARANSX.RES.";
  const std::string longCounted =
      "Copied to the current folder. Could not delete STDAANSX.PVS. Left in the current folder: "
      "3 files.";
  struct Case {
    std::string message;
    std::string counted;
    MessageLines shown;
  };
  // The steps in order: the first message fits, so its counted form is not used. The second is too
  // long with its names but fits with "3 files.". The third is too long either way, so the first
  // line is shortened to whole words plus "..." and the second says where the list is. An empty
  // counted text goes straight to that last step. Cut is true whenever the names are not shown,
  // even if the counted text itself fits.
  const Case cases[] = {
      {fits, "Left in CARS\\: 1 file.", {fits, "", false}},
      {named, counted, {"Could not delete STDAC001.PVS. Left in", "CARS\\: 3 files.", true}},
      {longNamed,
       longCounted,
       {"Copied to the current folder. Could...", std::string(kSeeFullList), true}},
      {named, "", {"Could not delete STDAC001.PVS. Left...", std::string(kSeeFullList), true}},
  };
  for (const Case& c : cases) {
    const MessageLines lines = FitFileListMessage(c.message, c.counted);
    EXPECT_EQ(lines.first, c.shown.first) << c.message;
    EXPECT_EQ(lines.second, c.shown.second) << c.message;
    EXPECT_EQ(lines.cut, c.shown.cut) << c.message;
    EXPECT_LE(lines.first.size(), kMessageCells);
    EXPECT_LE(lines.second.size(), kMessageCells);
  }
}

// Lines written to standard error.
class ErrorLines final : public Console {
 public:
  void WriteLine(std::string_view) override {}
  void WriteErrorLine(std::string_view line) override { lines.emplace_back(line); }
  std::string ReadLine() override { return {}; }
  // Kept as strings, so the lines can be compared after the dialogs have returned.
  std::vector<std::string> lines;
};

TEST_F(Dialogs, ALongMessageStaysInsideTheBoxAndGoesWholeToStandardError) {
  ErrorLines errors;
  InstallConsole(&errors);
  const std::string fits = "The car file was changed outside the editor. Overwrite?";
  // 121 characters for two lines of 38, so this one cannot fit. The first line takes 38 of the
  // "a"s, as there is no space to break at.
  const std::string cut = std::string(60, 'a') + " " + std::string(60, 'b');
  // One script serves both boxes: Enter closes the message box and "y" answers the question. The
  // first frame is copied before the second box is drawn.
  HeadlessDisplay& display = Type("Enter y");
  MessageBox("Error: Long", cut);
  const Frame cutBox = Shown(display);
  Confirm("Info: Car File Changed", fits);
  const Frame twoLines = Shown(display);
  // Taken out before the checks, because errors is a local object and the installed pointer must
  // not outlast it.
  InstallConsole(nullptr);

  EXPECT_EQ(TextAt(twoLines, 168, 184, 36), "The car file was changed outside the");
  EXPECT_EQ(TextAt(twoLines, 168, 195, 18), "editor. Overwrite?");
  EXPECT_EQ(TextAt(twoLines, 168, 208, 1), "Y") << "the hints keep their row";
  // The 22 "a"s left over, a space, 12 "b"s and the dots fill the second line: 22 + 1 + 12 + 3 =
  // 38.
  EXPECT_EQ(TextAt(cutBox, 168, 195, 38),
            std::string(22, 'a') + " " + std::string(12, 'b') + "...");
  for (const Frame* frame : {&cutBox, &twoLines}) {
    // Nothing of the text beyond the box's right edge, and the edge itself whole.
    for (int y = 180; y < 208; ++y) {
      EXPECT_EQ(frame->At(479, y), kWhite) << y;
      for (int x = 480; x < 488; ++x) EXPECT_EQ(frame->At(x, y), 1) << x << "," << y;
    }
  }
  // Only the text that had to be cut goes to standard error, whole.
  EXPECT_EQ(errors.lines, std::vector<std::string>{"Error: Long: " + cut});
}

}  // namespace
}  // namespace wb
