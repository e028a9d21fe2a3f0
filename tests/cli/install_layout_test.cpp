// An installed program in the place `cmake --install --prefix` puts it, away from the prefix
// it was built for: the executable in bin/ finds its window module in the library folder the
// install made beside it. (The Windows build links its window in: nothing to find.)
#include <filesystem>
#include <string>

#include "cli_fixture.h"

#ifdef WINDOW_MODULE
namespace wb::test {
namespace {

class InstallLayout : public Cli {
 protected:
  // Copies the executable to PREFIX/bin and, when asked, the module to its library folder;
  // the copy is then the executable the fixture runs.
  void Install(bool withModule) {
    const std::filesystem::path bin = dir / "prefix" / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(WRENCHBAY_EXECUTABLE, bin / "wrenchbay");
    if (withModule) {
      const std::filesystem::path library =
          (bin / WINDOW_MODULE_DIR_FROM_BINDIR).lexically_normal();
      std::filesystem::create_directories(library);
      std::filesystem::copy_file(WINDOW_MODULE, library / "wrenchbay-window.so");
    }
    executable = (bin / "wrenchbay").string();
  }
  // A window start without any display: it ends with 69 and says why on standard error.
  Outcome StartTheWindow() { return Run("", "", "env -u DISPLAY -u WAYLAND_DISPLAY"); }
};

TEST_F(InstallLayout, AnInstallUnderAnotherPrefixFindsItsWindowModule) {
  Install(true);
  const Outcome outcome = StartTheWindow();
  EXPECT_EQ(outcome.exitCode, 69) << outcome.err;
  EXPECT_NE(outcome.err.find("no display available"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find("cannot be found"), std::string::npos)
      << "the module was loaded, and only the display is missing: " << outcome.err;
}

TEST_F(InstallLayout, WithoutTheModuleItSaysWhereItLooked) {
  Install(false);
  const Outcome outcome = StartTheWindow();
  EXPECT_EQ(outcome.exitCode, 69) << outcome.err;
  const std::string library =
      (dir.Path() / "prefix" / "bin" / WINDOW_MODULE_DIR_FROM_BINDIR / "wrenchbay-window.so")
          .lexically_normal()
          .string();
  EXPECT_NE(outcome.err.find("the window module cannot be found"), std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find(library), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace wb::test
#endif
