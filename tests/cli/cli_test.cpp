// The executable's command line, run as a user would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class Cli : public ::testing::Test {
 protected:
  Outcome Run(const std::string& arguments) {
    const std::string command = "cd '" + dir.Path().string() + "' && '" WRENCHBAY_EXECUTABLE "' " +
                                arguments + " </dev/null >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir / "out.txt"),
            Slurp(dir / "err.txt")};
  }
  wb::test::TempDir dir;
};

TEST_F(Cli, EscAndYEndWithExitCodeZeroAndTheTwoCreditLines) {
  const Outcome run = Run("--headless --keys 'Esc y'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_EQ(fs::file_size(dir / "PITCREW3.CFG"), 521u);
}

TEST_F(Cli, ScriptRunningOutWritesTheScreenshotAndExitsWithThree) {
  const Outcome run = Run("--headless --keys 'Esc' --screenshot shot.png");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  const std::string png = Slurp(dir / "shot.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_TRUE(run.out.empty());
}

TEST_F(Cli, FramesAreWrittenOnePerWait) {
  const Outcome run = Run("--headless --keys 'Esc n Esc y' --frames frames");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir / "frames" / "0001.png"));
  EXPECT_TRUE(fs::exists(dir / "frames" / "0004.png"));
  EXPECT_FALSE(fs::exists(dir / "frames" / "0005.png"));
}

TEST_F(Cli, RefusedSvgaPrintsTheNoticeAndGoesOn) {
  std::ofstream settings(dir / "PITCREW3.CFG", std::ios::binary);
  std::string record(521, '\0');
  record.replace(0, 5, "\x04SVGA");
  settings << record;
  settings.close();
  const Outcome run = Run("--headless --refuse-svga --keys 'Esc y'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("Could not initialize SVGA driver!\n", 0), 0u) << run.out;
}

TEST_F(Cli, KeysFromAFileOneWordALine) {
  std::ofstream(dir / "session.keys") << "Esc\nn\n{Esc y}\n";
  const Outcome run = Run("--headless --keys-file session.keys --frames frames");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  EXPECT_TRUE(fs::exists(dir / "frames" / "0003.png")) << "Esc, n and the batch each waited";
  EXPECT_FALSE(fs::exists(dir / "frames" / "0004.png"));
  EXPECT_EQ(Run("--headless --keys-file missing.keys").exitCode, 64);
}

TEST_F(Cli, ASecondCopyOnTheSameGarageEndsWithFourAndWritesNothing) {
  // This test process stands for a first copy of the editor holding the garage.
  wb::FolderLock firstCopy;
  ASSERT_TRUE(firstCopy.Acquire(dir.Path().string() + "/"));
  ASSERT_TRUE(firstCopy.Held());
  const Outcome second = Run("--headless --keys 'Enter' --screenshot shot.png");
  EXPECT_EQ(second.exitCode, 4) << second.err;
  EXPECT_FALSE(fs::exists(dir / "PITCREW3.CFG")) << "the second copy wrote nothing";
  firstCopy.Release();
  EXPECT_EQ(Run("--headless --keys 'Esc y'").exitCode, 0) << "free once the first copy ends";
}

TEST_F(Cli, HelpVersionAndMistakes) {
  const Outcome help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("4 when another copy"), std::string::npos);
  const Outcome version = Run("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "Wrenchbay 3.4.3\n");
  EXPECT_EQ(Run("--bogus").exitCode, 64);
  EXPECT_EQ(Run("--keys 'Esc y'").exitCode, 64);  // a key script needs --headless
  EXPECT_EQ(Run("--headless --keys 'Bogus'").exitCode, 64);
}

}  // namespace
