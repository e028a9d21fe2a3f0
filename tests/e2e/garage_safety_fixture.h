// A small garage for whole-program tests of what the file commands may and may not touch:
// the cars folder "CARS\" with two packed sets (ANSX and BOLT), the spare cars folder with
// a sub-folder OLD, and a folder beside the garage with a file of the user's own that no
// command may ever reach. Trees of the disk (files, links, FIFOs, permission bits) show
// what changed; the box on a frame shows what the user was told.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "shell/settings.h"
#include "support/car_builder.h"
#include "support/fault_fs.h"
#include "support/host.h"
#include "support/screen_reader.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace wb::test {

namespace fs = std::filesystem;

// One entry of the disk as it is, links not followed.
struct TreeEntry {
  std::string kind;  // "file", "link", "fifo", "folder", "other"
  std::vector<unsigned char> bytes;
  std::string linkTarget;
  fs::perms permissions = fs::perms::none;
  bool operator==(const TreeEntry&) const = default;
};
// Relative path ("CARS/CARANSX.RES") to entry.
using Tree = std::map<std::string, TreeEntry>;

inline Tree TreeOf(const fs::path& root) {
  Tree tree;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    const fs::file_status status = fs::symlink_status(item.path());
    TreeEntry entry;
    entry.permissions = status.permissions();
    if (fs::is_symlink(status)) {
      entry.kind = "link";
      entry.linkTarget = fs::read_symlink(item.path()).string();
    } else if (fs::is_regular_file(status)) {
      entry.kind = "file";
      entry.bytes = ReadBytes(item.path());
    } else if (fs::is_directory(status)) {
      entry.kind = "folder";
    } else if (fs::is_fifo(status)) {
      entry.kind = "fifo";
    } else {
      entry.kind = "other";
    }
    // (fs::relative would follow a link to where it leads.)
    tree[item.path().lexically_relative(root).generic_string()] = entry;
  }
  return tree;
}

// The paths whose entries differ between two trees (added, removed or changed).
inline std::set<std::string> Changed(const Tree& before, const Tree& after) {
  std::set<std::string> changed;
  for (const auto& [path, entry] : before) {
    const auto now = after.find(path);
    if (now == after.end() || !(now->second == entry)) changed.insert(path);
  }
  for (const auto& [path, entry] : after) {
    if (!before.contains(path)) changed.insert(path);
  }
  return changed;
}

inline std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A car set by name (in capitals) and bytes, as it was made.
using SetFiles = std::map<std::string, std::vector<unsigned char>>;

// The folders of the tree that hold every file of the set, under the base `as`.
inline std::vector<std::string> FoldersHolding(const Tree& tree, const SetFiles& set,
                                               const std::string& base, const std::string& as) {
  std::map<std::string, int> found;  // folder to files matched
  for (const auto& [path, entry] : tree) {
    if (entry.kind != "file") continue;
    const fs::path p(path);
    std::string name = Upper(p.filename().string());
    const std::size_t at = name.find(as);
    if (at == std::string::npos) continue;
    name.replace(at, as.size(), base);
    const auto original = set.find(name);
    if (original != set.end() && original->second == entry.bytes) {
      ++found[p.parent_path().generic_string()];
    }
  }
  std::vector<std::string> folders;
  for (const auto& [folder, count] : found) {
    if (count == static_cast<int>(set.size())) folders.push_back(folder);
  }
  return folders;
}

// The text of n cells, without the spaces at its end.
inline std::string Trimmed(const Frame& frame, int x, int y, int n) {
  std::string text = TextAt(frame, x, y, n);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// What a message box on the frame says: "title | message" (a two-line message joined by a
// space; of the wider box that lists files, its first line), or "" when there is no box.
inline std::string BoxOn(const Frame& frame) {
  const bool listBox = frame.At(40, 160) == 15 && frame.At(599, 160) == 15 &&
                       frame.At(300, 179) == 15 && frame.At(41, 161) == 7;
  if (listBox) return Trimmed(frame, 48, 168, 68) + " | " + Trimmed(frame, 48, 192, 68);
  const bool outlined = frame.At(160, 160) == 15 && frame.At(479, 160) == 15 &&
                        frame.At(300, 179) == 15 && frame.At(161, 161) == 7;
  const std::string title = Trimmed(frame, 168, 168, 38);
  if (!outlined || title.empty()) return "";
  // A message on two lines stands higher than one on its own.
  const std::string firstOfTwo = Trimmed(frame, 168, 184, 38);
  if (!firstOfTwo.empty()) return title + " | " + firstOfTwo + " " + Trimmed(frame, 168, 195, 38);
  return title + " | " + Trimmed(frame, 168, 192, 38);
}

// Every path of the set of base in the folder, as the tree names them.
inline std::set<std::string> SetPaths(const std::string& folder, const std::string& base) {
  return {folder + "/" + ResFileName(base), folder + "/" + ShapeFileName("ST", base, true),
          folder + "/" + ShapeFileName("STDA", base, true),
          folder + "/" + ShapeFileName("STDB", base, true)};
}

class GarageSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Garage() / "CARS");
    fs::create_directories(Garage() / "SpareCars" / "OLD");
    fs::create_directories(Outside());
    WriteBytes(Outside() / "precious.txt", {'m', 'i', 'n', 'e'});
    const auto record = EncodeSettings(Settings{"VGA", "CARS\\", ".\\SpareCars\\"});
    WriteBytes(Garage() / kSettingsFileName, {record.begin(), record.end()});
    ansx_ = AddSet("ANSX", "Ansix");
    AddSet("BOLT", "Bolt GT");
  }

  fs::path Garage() const { return root_ / "garage"; }
  fs::path Cars() const { return Garage() / "CARS"; }
  fs::path Spares() const { return Garage() / "SpareCars"; }
  fs::path Outside() const { return root_ / "outside"; }
  Tree Disk() const { return TreeOf(root_.Path()); }

  // A packed set in CARS; gives its files by name.
  SetFiles AddSet(const std::string& base, const std::string& longName) {
    WriteCarSet(Cars(), base, CarFileBuilder().LongName(longName).SimPattern(base[0]));
    SetFiles files;
    for (const std::string& name :
         {ResFileName(base), ShapeFileName("ST", base, true), ShapeFileName("STDA", base, true),
          ShapeFileName("STDB", base, true)}) {
      files[name] = ReadBytes(Cars() / name);
    }
    return files;
  }

  SessionResult Run(const std::string& keys, FileSystem* fs = nullptr,
                    std::function<void(const Frame&, std::size_t)> onFrame = {}) {
    SessionOptions options;
    options.keys = keys;
    options.onFrame = std::move(onFrame);
    if (fs == nullptr) return RunSession(Garage(), options);
    ScopedFileSystem use(*fs);
    return RunSession(Garage(), options);
  }

  // The boxes the user saw during a run, in order (each once, however long it waited).
  static std::vector<std::string> BoxesOf(const SessionResult& run) {
    std::vector<std::string> boxes;
    for (const Frame& frame : run.frames) {
      const std::string box = BoxOn(frame);
      if (!box.empty() && (boxes.empty() || boxes.back() != box)) boxes.push_back(box);
    }
    return boxes;
  }

  // The error boxes among them.
  static std::vector<std::string> ErrorsOf(const SessionResult& run) {
    std::vector<std::string> errors;
    for (const std::string& box : BoxesOf(run)) {
      if (box.starts_with("Error: ")) errors.push_back(box);
    }
    return errors;
  }

  TempDir root_;
  SetFiles ansx_;
};

}  // namespace wb::test
