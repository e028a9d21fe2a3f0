// Whether two files hold the same bytes, read block by block.
#include <algorithm>
#include <vector>

#include "platform/files.h"

namespace wb {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

// Reads up to a whole block (a read may give fewer bytes before the end); -1 on failure.
long ReadBlock(FileSystem& fs, int handle, std::vector<uint8_t>& block) {
  std::size_t count = 0;
  while (count < block.size()) {
    const long got = fs.Read(handle, block.data() + count, block.size() - count);
    if (got < 0) return -1;
    if (got == 0) break;
    count += static_cast<std::size_t>(got);
  }
  return static_cast<long>(count);
}

}  // namespace

bool SameContents(std::string_view first, std::string_view second) {
  FileSystem& fs = CurrentFileSystem();
  const std::optional<std::string> firstPath = ResolveExisting(first);
  const std::optional<std::string> secondPath = ResolveExisting(second);
  if (!firstPath || !secondPath) return false;
  const int a = fs.OpenRead(*firstPath);
  if (a < 0) return false;
  const int b = fs.OpenRead(*secondPath);
  if (b < 0) {
    fs.Close(a);
    return false;
  }
  std::vector<uint8_t> blockA(kBlock);
  std::vector<uint8_t> blockB(kBlock);
  bool same = true;
  for (;;) {
    const long gotA = ReadBlock(fs, a, blockA);
    const long gotB = ReadBlock(fs, b, blockB);
    if (gotA < 0 || gotA != gotB ||
        !std::equal(blockA.begin(), blockA.begin() + gotA, blockB.begin())) {
      same = false;
      break;
    }
    if (gotA == 0) break;
  }
  fs.Close(a);
  fs.Close(b);
  return same;
}

}  // namespace wb
