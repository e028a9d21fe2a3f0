// Folders made from arbitrary bytes, read the way the Garage reads them: the scan that
// lists the cars, the spare folder listing, the set lookups and the whole-file reads, over
// files of any name and content, in any letter case, beside FIFOs, folders, links that
// lead to files, nowhere or a device. A file system step may fail (the input picks which).
//
// Every run must end (a FIFO or device is never opened, so nothing waits), must leave the
// folder exactly as it was (reading writes nothing), and its answers must agree with the
// disk: every car listed has a regular resource file that loads, every file reported as
// unreadable is there, a set holds only names of its own kinds, and nothing but regular
// files is ever opened.
//
// Input: one byte for the fault, one for the spare page, then entries of a kind byte, a
// name byte and a length byte followed by that many content bytes.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cardata/car_image.h"
#include "cardata/res_file.h"
#include "garage/car_sets.h"
#include "platform/files.h"
#include "shell/settings.h"
#include "support/car_builder.h"
#include "support/fault_fs.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolder = "F\\";

// Names a folder of car files holds, with look-alikes, other cases and odd characters.
constexpr std::array<std::string_view, 24> kNames = {
    "CARAAAA.RES",     "caraaaa.res",  "CARBBBB.RES",  "CARX.RES",
    "CARAAAA.RES.BAK", "STAAAA.P3S",   "staaaa.3sh",   "STAAAA.BAK",
    "STDAAAAA.PVS",    "stdaaaaa.vsh", "STDBAAAA.PVS", "STDBBBBB.VSH",
    "STBBBB.P3S",      "CAR?AAA.RES",  "CAR*BBB.RES",  ".CARAAAA.RES.0123456789AB.TMP",
    ".hidden",         "SUB",          "sub",          "CARCCCC.RES",
    "STCCCC.P3S",      "STDACCCC.PVS", "STDBCCCC.PVS", "CAR AAA.RES"};

enum class Kind { kRaw, kCar, kFifo, kLink, kFolder, kDevice, kDangling };
constexpr int kKinds = 7;

struct Input {
  const uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Next() { return at < size ? data[at++] : 0; }
};

// Makes the folder the input describes; the first entry of a name wins.
void MakeFolder(const fs::path& folder, Input& input) {
  fs::create_directories(folder);
  while (input.More()) {
    const auto kind = static_cast<Kind>(input.Next() % kKinds);
    const std::string name(kNames[input.Next() % kNames.size()]);
    const std::size_t length = input.Next() % 64;
    std::vector<unsigned char> bytes;
    while (bytes.size() < length && input.More()) bytes.push_back(input.Next());
    const fs::path path = folder / name;
    std::error_code taken;
    if (fs::exists(fs::symlink_status(path, taken))) continue;
    switch (kind) {
      case Kind::kRaw:
        wb::test::WriteBytes(path, bytes);
        break;
      case Kind::kCar: {
        // A car that loads, its long name and one record byte from the input.
        std::string longName(bytes.begin(),
                             bytes.begin() + std::min<std::size_t>(bytes.size(), 20));
        std::replace(longName.begin(), longName.end(), ']', '_');
        std::replace(longName.begin(), longName.end(), '\0', '_');
        wb::test::WriteBytes(path,
                             wb::test::CarFileBuilder()
                                 .LongName(longName)
                                 .SimByte(length % wb::kSimDataSize, static_cast<uint8_t>(length))
                                 .Build());
        break;
      }
      case Kind::kFifo:
        mkfifo(path.c_str(), 0644);
        break;
      case Kind::kLink:
        fs::create_symlink(std::string(kNames[length % kNames.size()]), path, taken);
        break;
      case Kind::kFolder:
        fs::create_directory(path, taken);
        break;
      case Kind::kDevice:
        fs::create_symlink("/dev/zero", path, taken);
        break;
      case Kind::kDangling:
        fs::create_symlink("nowhere/at/all", path, taken);
        break;
    }
  }
}

// The folder as it is: each name with what it is and its bytes, links not followed.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::file_status status = entry.symlink_status();
    std::string what = fs::is_symlink(status)     ? "link " + fs::read_symlink(entry).string()
                       : fs::is_directory(status) ? "folder"
                       : fs::is_fifo(status)      ? "fifo"
                                                  : "file ";
    if (fs::is_regular_file(status)) {
      const auto bytes = wb::test::ReadBytes(entry.path());
      what.append(bytes.begin(), bytes.end());
    }
    contents[entry.path().filename().string()] = what;
  }
  return contents;
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_scan: %s\n", what);
  __builtin_trap();
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(fs::status(path, ignored));  // links followed
}

bool Loads(const fs::path& path) {
  const std::vector<unsigned char> bytes = wb::test::ReadBytes(path);
  wb::DecodedCar car;
  return bytes.size() < wb::kResReadLimit && wb::DecodeCarFile(bytes, car);
}

void CheckListing(const wb::CarListing& list, const fs::path& folder) {
  Check(list.count >= 0 && list.count <= wb::kListRows, "a list holds more rows than it has");
  Check(list.total >= list.count, "a list counts fewer cars than it shows");
  for (int row = 1; row <= list.count; ++row) {
    const std::string& base = list.Row(row).base;
    const auto found =
        std::find_if(fs::directory_iterator(folder), fs::directory_iterator(),
                     [&](const fs::directory_entry& entry) {
                       return wb::SameNameIgnoringCase(entry.path().filename().string(),
                                                       "CAR" + base + ".RES") &&
                              IsRegularFile(entry.path()) && Loads(entry.path());
                     });
    Check(found != fs::directory_iterator(), "a listed car has no resource file that loads");
  }
}

void CheckLookUp(std::string_view base, const fs::path& folder) {
  const std::optional<wb::CarFileSet> set = wb::LookUpCarFileSet(base, kFolder);
  if (!set) return;  // the listing failed: nothing to compare
  for (const std::string& name : set->AllNames()) {
    Check(fs::exists(fs::symlink_status(folder / name)), "a set names a file that is not there");
  }
  for (std::size_t kind = 0; kind < wb::kShapePrefixes.size(); ++kind) {
    for (const wb::FoundEntry& entry : set->shapes[kind]) {
      const std::string stem = std::string(wb::kShapePrefixes[kind]) + std::string(base);
      Check(entry.name.size() == stem.size() + 4 &&
                wb::SameNameIgnoringCase(entry.name.substr(0, stem.size()), stem),
            "a shape file of another kind or base was taken into a set");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static wb::test::TempDir root;
  const fs::path folder = root / "F";
  fs::remove_all(folder);
  Input input{data, size};
  const uint8_t faultByte = input.Next();
  const uint8_t pageByte = input.Next();
  MakeFolder(folder, input);
  const auto before = Contents(folder);
  wb::test::ScopedCurrentDir inRoot(root.Path());
  wb::ResetGarageState();
  wb::ResetSettingsState();
  wb::CurrentSettings().carsDir = std::string(kFolder);
  wb::test::FaultFs faults;
  if (faultByte % 2 == 1) faults.FailStep(1 + faultByte / 2);
  std::size_t scanCalls = 0;
  {
    wb::test::ScopedFileSystem use(faults);
    wb::ScanCarDirectory(kFolder);
    wb::ListSpareFolders(kFolder);
    wb::SparePage() = pageByte % 3;
    wb::ScanCarDirectory(kFolder, wb::ScanTarget::kSpareList);
    for (const std::string_view base : {"AAAA", "BBBB", "CCCC"}) {
      CheckLookUp(base, folder);
      wb::HasUnpackedFiles(base, kFolder);
      wb::CarExists(base, kFolder);
    }
    scanCalls = faults.Log().size();
    // Asked to read anything, the layer itself refuses what is not a regular file.
    for (const std::string_view name : kNames) {
      wb::FileStatus why;
      const auto read = wb::ReadWholeFile(std::string(kFolder) + std::string(name), 4096, &why);
      Check(!read || IsRegularFile(folder / std::string(name)) ||
                !fs::exists(fs::symlink_status(folder / std::string(name))),
            "something other than a regular file was read");
      wb::FileSize(std::string(kFolder) + std::string(name));
    }
  }

  Check(Contents(folder) == before, "reading the folder changed it");
  CheckListing(wb::CarList(), folder);
  CheckListing(wb::SpareList(), folder);
  for (const wb::UnreadableCarFile& file : wb::GarageData().unreadableFiles) {
    Check(fs::exists(fs::symlink_status(folder / file.name)),
          "an unreadable file is reported that is not there");
    Check(!file.message.empty(), "an unreadable file is reported without a reason");
  }
  // The scans and lookups never even ask to open what the listing showed is no regular file.
  for (std::size_t i = 0; i < scanCalls; ++i) {
    const std::string& line = faults.Log()[i];
    if (!line.starts_with("OpenRead ")) continue;
    const fs::path opened = root.Path() / line.substr(9, line.find("  <-") - 9);
    Check(IsRegularFile(opened), "something other than a regular file was opened");
  }
  return 0;
}
