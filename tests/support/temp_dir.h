// A fresh temporary folder, removed with everything in it when the object goes, and the
// reads and writes of whole files and folders that tests check files with.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace wb::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadBytes(const std::filesystem::path& path);
// The bytes of a text, as a file would hold them.
std::vector<unsigned char> BytesOf(std::string_view text);

// Every regular file of a folder (hidden ones included, not its sub-folders) with its bytes;
// nothing when the folder does not exist.
using FolderFiles = std::map<std::string, std::vector<unsigned char>>;
FolderFiles FilesIn(const std::filesystem::path& folder);
// Every name in a folder, hidden files and sub-folders included: temporary files show up here.
std::set<std::string> AllNamesIn(const std::filesystem::path& folder);

// Runs the body with the current directory set to folder, restoring it afterwards.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& folder);
  ~ScopedCurrentDir();

 private:
  std::filesystem::path previous_;
};

}  // namespace wb::test
