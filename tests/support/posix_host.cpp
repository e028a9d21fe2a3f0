#include <sys/stat.h>
#include <sys/wait.h>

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

std::vector<EndingSignal> EndingSignals() {
  return {{SIGTERM, 143, "SIGTERM"}, {SIGHUP, 129, "SIGHUP"}, {SIGINT, 130, "SIGINT"}};
}

int RunInFolder(const std::filesystem::path& folder, const std::string& executable,
                const std::string& arguments, const std::string& input,
                const std::string& environment) {
  const std::string command = "cd '" + folder.string() + "' && " + environment + " '" + executable +
                              "' " + arguments + " <" + (input.empty() ? "/dev/null" : input) +
                              " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace wb::test
