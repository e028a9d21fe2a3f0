/*
 * Answers with POSIX calls what the tests ask of their host: FIFOs, file identity, holes, ending
 * signals and shell commands. The functions share no state.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "support/host.h"

namespace wb::test {

bool MakeFifo(const std::filesystem::path& path) {
  return mkfifo(path.c_str(), 0644) == 0;
}

uint64_t FileIdOf(const std::filesystem::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_ino;
}

bool CanMakeSymlinks() {
  return true;
}

uint64_t HardLinkCount(const std::filesystem::path& path) {
  return std::filesystem::hard_link_count(path);
}

bool MakeSparseFile(const std::filesystem::path& path, uint64_t size,
                    const std::vector<DataAt>& data) {
  const int handle = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (handle < 0) return false;
  bool made = true;
  for (const auto& [at, bytes] : data) {
    // Writing at offsets leaves the ranges between as holes. After one short write, made stays
    // false and the rest are skipped.
    made = made && pwrite(handle, bytes.data(), bytes.size(), static_cast<off_t>(at)) ==
                       static_cast<ssize_t>(bytes.size());
  }
  // Sets the final size, so a hole after the last data needs no write.
  made = made && ftruncate(handle, static_cast<off_t>(size)) == 0;
  return close(handle) == 0 && made;
}

uint64_t AllocatedBytes(const std::filesystem::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  // st_blocks counts units of 512 bytes, whatever the file system's block size.
  return static_cast<uint64_t>(info.st_blocks) * 512;
}

std::vector<EndingSignal> EndingSignals() {
  // The exit codes are 128 plus the signal number, as shells report them: SIGTERM is 15, giving
  // 143.
  return {{SIGTERM, 143, "SIGTERM"}, {SIGHUP, 129, "SIGHUP"}, {SIGINT, 130, "SIGINT"}};
}

int RunInFolder(const std::filesystem::path& folder, const std::string& executable,
                const std::string& arguments, const std::string& input,
                const std::string& environment) {
  // The cd comes first, so the redirections name files in folder. The arguments stay unquoted for
  // the shell to split.
  const std::string command = "cd '" + folder.string() + "' && " + environment + " '" + executable +
                              "' " + arguments + " <" + (input.empty() ? "/dev/null" : input) +
                              " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace wb::test
