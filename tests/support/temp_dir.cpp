/*
 * Gives tests a temporary folder of their own that is deleted with its TempDir, helpers that read
 * and write whole files as bytes, and a scoped change of the current folder. The helpers throw
 * when a file cannot be opened, while the destructors ignore errors.
 */
#include "support/temp_dir.h"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

namespace wb::test {

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The random number sets apart test programs running at once, and the counter sets apart
    // folders within one.
    auto candidate =
        base / ("wrenchbay-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    // Gives false when the folder already exists, so a name in use leads to another attempt and is
    // never shared.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken away the owner's rights to the folder, which would stop remove_all from
  // emptying it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state too, so one check covers both opening and
  // writing.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::vector<unsigned char> BytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

// A missing folder gives an empty map and subfolders are left out, whereas AllNamesIn throws for a
// missing folder and lists every entry.
FolderFiles FilesIn(const std::filesystem::path& folder) {
  FolderFiles files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return files;
}

std::set<std::string> AllNamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The old folder is saved before the change. If the change throws, the destructor does not run,
// and nothing needs restoring.
ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace wb::test
