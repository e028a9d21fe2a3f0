// A folder whose reading fails part way (a disk error, a network share gone) is a failed
// listing, not a shorter or empty folder: the Garage would otherwise show a folder without
// its cars, and a copy would look for colliding names in a list that misses some. The
// system's own read of folder entries is made to fail in a child process, which then lists
// a folder of three files through the host's file system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

// From now on this process's reads of folder entries fail with EIO; every other call works.
bool FailFolderReads() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getdents64, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// What a listing in the child gave, as its exit code.
enum Outcome { kFailedWithIoError = 0, kCouldNotSetUp = 1, kListedAsIfWhole = 2, kOtherError = 3 };

int OutcomeInChild(const std::string& folder, bool throughSink) {
  const pid_t child = fork();
  if (child == 0) {
    if (!FailFolderReads()) _exit(kCouldNotSetUp);
    FileSystem& fs = HostFileSystem();
    EntryCollector sink;
    const bool listed =
        throughSink ? fs.ListFolderTo(folder, true, sink) : fs.ListFolder(folder, true).has_value();
    if (listed) _exit(kListedAsIfWhole);
    _exit(fs.LastErrorText() == "Input/output error" ? kFailedWithIoError : kOtherError);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PosixListing, AFolderWhoseEntriesCannotBeReadIsNotListed) {
  test::TempDir dir;
  for (const char* name : {"CARANSX.RES", "CARBOLT.RES", "STANSX.P3S"}) {
    test::WriteBytes(dir / name, {1, 2, 3});
  }
  for (const bool throughSink : {true, false}) {
    const int outcome = OutcomeInChild(dir.Path().string(), throughSink);
    if (outcome == kCouldNotSetUp) GTEST_SKIP() << "this system lets no filter fail a call";
    EXPECT_EQ(outcome, kFailedWithIoError) << (throughSink ? "ListFolderTo" : "ListFolder");
  }
}

}  // namespace
}  // namespace wb
