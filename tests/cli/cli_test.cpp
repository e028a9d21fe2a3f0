// The executable's command line, run as a user would run it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using wb::test::Cli;
using wb::test::Outcome;
using wb::test::Slurp;

// Starts the built executable once or more per test and judges it by exit code, output streams and
// the files it leaves in the temporary folder. Scripted runs use --headless with a key script: 0
// stands for a script that ends the editor, 3 for one that runs out first, 4 for a picture that
// could not be written and 64 for a refused command line. Without a usable window the code is 69,
// and 75 when another copy holds the garage. Relative names in the arguments refer to the
// temporary folder, because Run changes into it.
TEST_F(Cli, EscAndYEndWithExitCodeZeroAndTheTwoCreditLines) {
  const Outcome run = Run("--headless --keys 'Esc y'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_EQ(fs::file_size(dir / "PITCREW3.CFG"), 521u);
}

TEST_F(Cli, ScriptRunningOutWritesTheScreenshotAndExitsWithThree) {
  // Esc alone leaves the question open, so the editor is still running when the keys end.
  const Outcome run = Run("--headless --keys 'Esc' --screenshot shot.png");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  const std::string png = Slurp(dir / "shot.png");
  // Stops here on a missing or empty picture; substr would throw if its start lay past the end.
  ASSERT_GT(png.size(), 8u);
  // A PNG file starts with the byte 0x89, and the three letters follow it.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_TRUE(run.out.empty());
}

TEST_F(Cli, FramesAreWrittenOnePerWait) {
  // Four keys, four waits: n declines the first question, and the second Esc and y end the editor,
  // so the numbers stop at 0004.
  const Outcome run = Run("--headless --keys 'Esc n Esc y' --frames frames");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir / "frames" / "0001.png"));
  EXPECT_TRUE(fs::exists(dir / "frames" / "0004.png"));
  EXPECT_FALSE(fs::exists(dir / "frames" / "0005.png"));
}

TEST_F(Cli, RefusedSvgaPrintsTheNoticeAndGoesOn) {
  std::ofstream settings(dir / "PITCREW3.CFG", std::ios::binary);
  std::string record(521, '\0');
  // The hex escape ends at S, which is no hex digit, so the literal is the byte 4 and four
  // letters. Five bytes replace five, and the record keeps its 521 bytes.
  record.replace(0, 5, "\x04SVGA");
  settings << record;
  // Writes out what the stream still buffers; the executable started next has to find the whole
  // record.
  settings.close();
  const Outcome run = Run("--headless --refuse-svga --keys 'Esc y'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Searching backwards from position 0 can match just at the start, so this tests how the output
  // begins. The credit lines may follow.
  EXPECT_EQ(run.out.rfind("Could not initialize SVGA driver!\n", 0), 0u) << run.out;
}

TEST_F(Cli, KeysFromAFileOneWordALine) {
  // The stream is a temporary that closes at the end of this statement, before the executable
  // reads the file. The braces join two keys into one batch with a single wait.
  std::ofstream(dir / "session.keys") << "Esc\nn\n{Esc y}\n";
  const Outcome run = Run("--headless --keys-file session.keys --frames frames");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  EXPECT_TRUE(fs::exists(dir / "frames" / "0003.png")) << "Esc, n and the batch each waited";
  EXPECT_FALSE(fs::exists(dir / "frames" / "0004.png"));
  EXPECT_EQ(Run("--headless --keys-file missing.keys").exitCode, 64);
}

TEST_F(Cli, ASecondCopyOnTheSameGarageEndsWith75AndWritesNothing) {
  // This test process stands for a first copy of the editor holding the garage.
  wb::FolderLock firstCopy;
  ASSERT_TRUE(firstCopy.Acquire(dir.Path().string() + "/"));
  ASSERT_TRUE(firstCopy.Held());
  // No key to close the box: a headless run does not wait for one, and says why it ended.
  const Outcome second = Run("--headless --keys '' --screenshot shot.png");
  EXPECT_EQ(second.exitCode, 75) << second.err;
  EXPECT_EQ(second.err, "wrenchbay: Another copy of the editor is using this garage.\n");
  EXPECT_TRUE(fs::exists(dir / "shot.png")) << "the box is the last frame";
  EXPECT_FALSE(fs::exists(dir / "PITCREW3.CFG")) << "the second copy wrote nothing";
  EXPECT_EQ(Run("--headless --keys 'Enter Esc y'").exitCode, 75) << "keys left over are not typed";
  firstCopy.Release();
  EXPECT_EQ(Run("--headless --keys 'Esc y'").exitCode, 0) << "free once the first copy ends";
}

TEST_F(Cli, HelpVersionAndMistakes) {
  const Outcome help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("75 when another copy"), std::string::npos);
  const Outcome version = Run("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "Wrenchbay 3.4.3\n");
  EXPECT_EQ(Run("--bogus").exitCode, 64);
  // The same script passes with --headless, so it is the missing option that is refused.
  EXPECT_EQ(Run("--keys 'Esc y'").exitCode, 64);  // a key script needs --headless
  EXPECT_EQ(Run("--headless --keys 'Bogus'").exitCode, 64);
}

// Nobody could see the window or type into it: the editor says so at once and ends, before it
// touches a file. (timeout's KILL, exit code 137, would mean it hung.)
TEST_F(Cli, WithoutADisplayTheEditorSaysSoAndEnds) {
  // The offscreen and dummy drivers of SDL start without any screen. They must be turned down as
  // well, or the editor would wait for a user who sees nothing.
  for (const std::string driver : {"", "SDL_VIDEODRIVER=offscreen", "SDL_VIDEODRIVER=dummy"}) {
    // Run puts its third argument in front of the executable: env drops the display variables,
    // sets the driver if there is one, and timeout then starts the editor.
    const Outcome run = Run(
        "", "",
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + driver + " timeout -s KILL 10");
    EXPECT_EQ(run.exitCode, 69) << driver << run.err;
    EXPECT_EQ(run.err.rfind("wrenchbay: no display available; use --headless for scripted runs", 0),
              0u)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_FALSE(fs::exists(dir / "PITCREW3.CFG")) << driver;
  }
}

// The window module holds all the code that touches SDL. Without it (or with a file in its
// place that does not load) only the window fails, in the same way as without a display;
// headless runs and the commands do not need it.
TEST_F(Cli, WithoutTheWindowModuleOnlyTheWindowFails) {
  const fs::path alone = dir / "bin" / "wrenchbay";
  fs::create_directories(alone.parent_path());
  fs::copy_file(WRENCHBAY_EXECUTABLE, alone);
  executable = alone.string();
  const fs::path module = alone.parent_path() / "wrenchbay-window.so";
  for (const bool brokenModule : {false, true}) {
    if (brokenModule) wb::test::WriteText(module, "not a module");
    const Outcome window = Run("", "", "timeout -s KILL 10");
    EXPECT_EQ(window.exitCode, 69) << window.err;
    // A missing module is looked for beside the executable and in the installed library
    // folder; a broken one is named with the loader's reason.
    const std::string reason =
        brokenModule ? "(the window module cannot be loaded: " + module.string() + ":"
                     : "(the window module cannot be found: neither " + module.string() + " nor /";
    EXPECT_EQ(window.err.rfind(
                  "wrenchbay: no display available; use --headless for scripted runs " + reason, 0),
              0u)
        << window.err;
    EXPECT_EQ(std::count(window.err.begin(), window.err.end(), '\n'), 1) << window.err;
    EXPECT_FALSE(fs::exists(dir / "PITCREW3.CFG"));
  }
  wb::test::WriteCarSet(dir.Path(), "B1B2", wb::test::SampleCar());
  EXPECT_EQ(Run("--headless --keys 'Esc y'").exitCode, 0);
  const Outcome show = Run("show CARB1B2.RES");
  EXPECT_EQ(show.exitCode, 0) << show.err;
  EXPECT_NE(show.out.find("Demo Roadster"), std::string::npos) << show.out;
  EXPECT_EQ(Run("check .").exitCode, 0);
}

// The demo garage of `make run`: laid out where there is none, kept where the user has one
// (with the edits saved there), and laid out afresh on request without touching other files.
TEST_F(Cli, TheDemoGarageIsLaidOutOnceAndKeptUntilAReset) {
  const fs::path garage = dir / "demo";
  const auto make = [&](const std::string& arguments) {
    return wb::test::RunInFolder(dir.Path(), MAKE_DEMO_GARAGE, arguments, "", "");
  };
  ASSERT_EQ(make("demo"), 0);
  const fs::path car = garage / "CARDEMO.RES";
  const std::vector<unsigned char> first = wb::test::ReadBytes(car);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(fs::exists(garage / "SpareCars" / "CLASSIC" / "CARVINT.RES"));

  std::vector<unsigned char> edited = first;
  edited[100] ^= 0xFF;
  wb::test::WriteBytes(car, edited);
  wb::test::WriteBytes(garage / "CARMINE.RES", {'m', 'i', 'n', 'e'});
  fs::remove(garage / "CARBOLT.RES");  // deleted by the user: not brought back
  ASSERT_EQ(make("demo"), 0);
  EXPECT_EQ(wb::test::ReadBytes(car), edited);
  EXPECT_FALSE(fs::exists(garage / "CARBOLT.RES"));

  ASSERT_EQ(make("--reset demo"), 0);
  EXPECT_EQ(wb::test::ReadBytes(car), first);
  EXPECT_TRUE(fs::exists(garage / "CARBOLT.RES"));
  EXPECT_EQ(wb::test::ReadBytes(garage / "CARMINE.RES"),
            (std::vector<unsigned char>{'m', 'i', 'n', 'e'}));
}

}  // namespace

namespace {

// The editor's options as the command-line library takes them.
TEST_F(Cli, EditorOptionsInEveryFormTheLibraryTakes) {
  // Each row is a run of its own in the same folder. The rows with the key Nope repeat one command
  // to look for three parts of its message: the wrong word and two stretches of the list of known
  // keys.
  const struct {
    const char* arguments;
    int exitCode;
    const char* errorPart;  // "" when standard error must stay empty
  } cases[] = {
      {"--headless --keys='Esc y'", 0, ""},
      {"--headless --keys 'esc Y' --keys 'ESC y'", 64, "--keys"},  // given twice
      {"--headless --keys 'ESC y'", 0, ""},
      {"--headless --keys '{eSc y}'", 0, ""},
      {"--headless --keys 'ctrl+shift+z CTRL+Y Esc y'", 0, ""},
      {"--headless --keys 'Esc Nope'", 64, "Ctrl+Z Ctrl+Y Ctrl+Shift+Z"},
      {"--headless --keys 'Esc Nope'", 64, "unknown key name in the key script: Nope"},
      {"--headless --keys 'Esc Nope'", 64, "PgUp PgDn Ins Del F1"},
      {"--headless --keys 'Esc y' --keys-file k.keys", 64, "--keys-file"},
      {"--headless --keys-file", 64, "--keys-file"},
      {"--keys-file k.keys", 64, "needs --headless"},
      {"--headless --keys 'Esc y' stray", 64, "stray"},
      {"--headless --keys 'Esc y' --version", 0, ""},
  };
  for (const auto& c : cases) {
    const Outcome run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.err;
    // An empty errorPart asks for an empty standard error. Searching for an empty string would
    // succeed on any output and prove nothing.
    if (*c.errorPart == '\0') {
      EXPECT_EQ(run.err, "") << c.arguments;
    } else {
      EXPECT_NE(run.err.find(c.errorPart), std::string::npos) << c.arguments << "\n" << run.err;
    }
  }
}

TEST_F(Cli, KeyScriptFromStandardInput) {
  wb::test::WriteText(dir / "typed.keys", "Esc\ny\n");
  // The dash stands for standard input, and the second argument makes Run redirect it from
  // typed.keys.
  const Outcome run = Run("--headless --keys-file -", "typed.keys");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << "the two credit lines";
}

TEST_F(Cli, KeyFilesThatAreNoRegularFileOrTooLargeAreRefused) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::string script = "Esc y";
  // Blanks fill the file up to 1048576 bytes, 5 of them being the script. With the keys at the
  // very end, the run can succeed only if the whole file is read.
  wb::test::WriteText(dir / "full.keys", std::string(kMiB - script.size(), ' ') + script);
  // The same contents with one more blank, so just the size can be the reason for the refusal.
  wb::test::WriteText(dir / "over.keys", std::string(kMiB + 1 - script.size(), ' ') + script);
  fs::create_directory(dir / "folder.keys");
  EXPECT_EQ(Run("--headless --keys-file full.keys").exitCode, 0) << "exactly 1 MiB is taken";

  const Outcome over = Run("--headless --keys-file over.keys");
  EXPECT_EQ(over.exitCode, 64);
  EXPECT_NE(over.err.find("over.keys is larger than 1 MiB"), std::string::npos) << over.err;
  const Outcome folder = Run("--headless --keys-file folder.keys");
  EXPECT_EQ(folder.exitCode, 64);
  EXPECT_NE(folder.err.find("folder.keys is not a regular file"), std::string::npos) << folder.err;
  // /dev/zero has no end, so a size limit checked after reading it all would never be reached; the
  // kind of file has to be checked first.
  const Outcome device = Run("--headless --keys-file /dev/zero");
  EXPECT_EQ(device.exitCode, 64) << "a device is never read";
  EXPECT_NE(device.err.find("not a regular file"), std::string::npos) << device.err;
  wb::test::WriteText(dir / "big.input", std::string(kMiB + 1, ' '));
  EXPECT_EQ(Run("--headless --keys-file -", "big.input").exitCode, 64);
}

TEST_F(Cli, ScreenshotOrFrameThatCannotBeWrittenFailsTheRun) {
  // A file where the folder should be: no one, root included, can write below it.
  wb::test::WriteText(dir / "locked", "a file, not a folder");
  // The script itself ends the editor properly and would give 0, so the 4 comes from the picture.
  const Outcome shot = Run("--headless --keys 'Esc y' --screenshot locked/shot.png");
  EXPECT_EQ(shot.exitCode, 4) << shot.err;
  EXPECT_NE(shot.err.find("cannot write locked/shot.png"), std::string::npos) << shot.err;
  // Here two codes compete: 3 for the script that runs out and 4 for the lost picture.
  const Outcome ranOut = Run("--headless --keys 'Esc' --screenshot locked/shot.png");
  EXPECT_EQ(ranOut.exitCode, 4) << "a lost screenshot outweighs the script running out";
  // The frames folder itself is the obstacle this time, since a file already has its name.
  const Outcome frames = Run("--headless --keys 'Esc y' --frames locked");
  EXPECT_EQ(frames.exitCode, 4) << frames.err;
  // The counterpart with a path that can be written, which shows that the option alone does not
  // cause the 4.
  EXPECT_EQ(Run("--headless --keys 'Esc y' --screenshot shot.png").exitCode, 0);
  EXPECT_TRUE(fs::exists(dir / "shot.png"));
}

}  // namespace
