// What the tests need of the host that only some hosts have, or that each host tells its own
// way: FIFOs, a file's identity, the signals that end the program from outside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace wb::test {

// Makes a FIFO; false on a host that has none (Windows), where a test of FIFOs is skipped.
bool MakeFifo(const std::filesystem::path& path);

// Which file a path leads to on its volume: the inode, or on Windows the file index.
uint64_t FileIdOf(const std::filesystem::path& path);

// Whether the tests can make symbolic links here (not under Wine; on Windows only with the
// right to).
bool CanMakeSymlinks();

// How many names a file has (std::filesystem's count says 1 for every file on MinGW).
uint64_t HardLinkCount(const std::filesystem::path& path);

// Makes a file of size bytes with the bytes given at their offsets and holes everywhere else;
// false on a host where a file has holes only when marked so (Windows), where a test of holes
// is skipped.
using DataAt = std::pair<uint64_t, std::vector<uint8_t>>;
bool MakeSparseFile(const std::filesystem::path& path, uint64_t size,
                    const std::vector<DataAt>& data);
// The bytes a file takes on its disk (less than its size when it has holes).
uint64_t AllocatedBytes(const std::filesystem::path& path);

// The signals that end the program from outside, with the exit code and the name the
// program ends with.
struct EndingSignal {
  int signal;
  int exitCode;
  const char* name;
};
std::vector<EndingSignal> EndingSignals();

// Runs an executable as a user would from a shell in folder: the arguments are words as a
// POSIX shell reads them ('...' and "..." quote), standard input comes from the file of the
// folder named by input (the empty device when none), standard output and error go to
// out.txt and err.txt in the folder. environment is a command put in front, such as
// "env -u DISPLAY" (POSIX hosts only). The exit code, or -1 when it could not be run.
int RunInFolder(const std::filesystem::path& folder, const std::string& executable,
                const std::string& arguments, const std::string& input,
                const std::string& environment);

}  // namespace wb::test
