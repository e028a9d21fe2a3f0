// Random key sequences through the whole program, headless, in a small garage of real-looking
// and odd files: cars in the cars folder, two in the spare cars folder and two in a
// sub-folder of it, and beside them what users' folders hold: a backup beside a shape file, a
// shape file left over from a car that is gone, a car file that is a symbolic link, a FIFO
// named like a shape file, a stale temporary file of a killed run, another feature's
// hidden file and a recovery file that is a link; two car files of one name in other
// letters, a spare folder whose name holds "\" and a spare folder that is a link to a folder
// outside the spare cars folder. The garage is put back to exactly these files before every
// run, so runs are independent.
//
// The first two input bytes pick a fault of the file system the program runs on: none, one
// step that fails, a disk that fills up, or a kill at a step (after which nothing reaches the
// disk; the program is then started once more, as a user would, before the checks, as it is
// after a fault that left a journal of a write it could not finish). Every
// further byte becomes one key, weighted towards the keys the screens use; a byte from 0xE0
// up types the keys after it ahead as one batch. The characters are letters, digits, the
// space, "." and "\", so that paths entered on the Config screen can name the garage's
// folders; the program's file operations go through a file system that refuses every path
// leading out of the garage (absolute outside it, or through ".."), as if nothing were there.
//
// A run is a failure when the program ends with a fatal check (or any exit code but 0, 3
// and 4), or when afterwards
//   - a car set of the garage is no longer complete anywhere in it (unless the keys held a
//     delete, F8, answered with y later on),
//   - a shape file is left without its resource file, or a set without shape files that
//     its original had (after a kill, or when removing a file of that set was the call that
//     failed, as a delete stops there: unless every file left is a whole copy of an original),
//   - a resource file no longer loads,
//   - a name starting with "." (a temporary or partial file) is left in a garage folder,
//     other than the other feature's file, or the stale temporary file when removing it was
//     the step that failed,
//   - an odd file was touched: the backups, the left-over shape file, the FIFO, the other
//     feature's file, the link (which may only go as a whole, never point elsewhere) and
//     its target (which only a save may change, to a car that loads), the recovery file's
//     link or its target,
//   - anything was written into the folder the linked spare folder leads to (unless the
//     settings name it),
//   - the settings file is anything but one record, or
//   - after a confirmed quit, the Garage lists a car or folder that is not where it says.
// The failing key script is written to standard error before the abort; with
// FUZZ_KEYS_PRINT set in the environment every run's script is.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cardata/res_file.h"
#include "cardata/sim_fields.h"
#include "garage/car_sets.h"
#include "garage/garage_screen.h"
#include "platform/files.h"
#include "shell/settings.h"
#include "support/car_builder.h"
#include "support/fault_fs.h"
#include "support/session_runner.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using wb::test::CarFileBuilder;

// ---- the key alphabet ----------------------------------------------------------------------

constexpr uint8_t kBatchStart = 0xE0;

std::vector<std::string> MakeAlphabet() {
  const std::pair<const char*, int> weighted[] = {
      {"Up", 4},   {"Down", 4},  {"Enter", 5}, {"Esc", 3},       {"y", 4},     {"n", 3},
      {"Left", 2}, {"Right", 2}, {"Tab", 2},   {"Home", 2},      {"End", 1},   {"PgUp", 1},
      {"PgDn", 1}, {"Ins", 1},   {"Del", 1},   {"Backspace", 1}, {"Space", 1}, {"F1", 3},
      {"F2", 3},   {"F3", 3},    {"F4", 2},    {"F5", 3},        {"F6", 3},    {"F7", 2},
      {"F8", 2},   {"F9", 3},    {"F10", 3},
  };
  std::vector<std::string> keys;
  for (const auto& [name, weight] : weighted) keys.insert(keys.end(), weight, name);
  for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
  for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
  for (char c = 'a'; c <= 'z'; ++c) {
    if (c != 'y' && c != 'n') keys.emplace_back(1, c);
  }
  keys.insert(keys.end(), 2, ".");
  keys.insert(keys.end(), 3, "\\");
  keys.insert(keys.end(), 2, "Ctrl+Z");
  keys.insert(keys.end(), 1, "Ctrl+Y");
  for (const char* shifted :
       {"Shift+Up", "Shift+Down", "Shift+Left", "Shift+Right", "Shift+PgUp", "Shift+PgDn"}) {
    keys.emplace_back(shifted);
  }
  return keys;
}

struct Script {
  std::string text;
  bool mayDelete = false;  // an F8 with a y after it
};

Script MakeScript(const uint8_t* data, std::size_t size) {
  static const std::vector<std::string> alphabet = MakeAlphabet();
  Script script;
  bool sawDelete = false;
  std::size_t batchLeft = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] >= kBatchStart) {
      if (batchLeft == 0) {
        batchLeft = 2 + (data[i] - kBatchStart) % 8;
        script.text += "{ ";
      }
      continue;
    }
    const std::string& key = alphabet[data[i] % alphabet.size()];
    script.text += key + " ";
    if (key == "F8") sawDelete = true;
    if (key == "y" && sawDelete) script.mayDelete = true;
    if (batchLeft > 0 && --batchLeft == 0) script.text += "} ";
  }
  if (batchLeft > 0) script.text += "} ";
  return script;
}

// ---- the sandbox ---------------------------------------------------------------------------

// Relative without a ".." component, or absolute below the garage (where a resolved link
// leads): the path names something inside the garage.
bool InsideGarage(const std::string& hostPath, const std::string& garageRoot) {
  if (!hostPath.empty() && hostPath.front() == '/') {
    return hostPath.starts_with(garageRoot + "/") &&
           fs::path(hostPath).lexically_normal().string().starts_with(garageRoot + "/");
  }
  std::size_t start = 0;
  while (start <= hostPath.size()) {
    const std::size_t end = std::min(hostPath.find('/', start), hostPath.size());
    if (hostPath.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

class GarageOnlyFileSystem final : public wb::test::ForwardingFs {
 public:
  explicit GarageOnlyFileSystem(std::string root) : root_(std::move(root)) {}

  std::optional<std::vector<wb::HostEntry>> ListFolder(const std::string& folder,
                                                       bool includeHidden) override {
    if (!Inside(folder)) return std::nullopt;
    return inner_.ListFolder(folder, includeHidden);
  }
  std::optional<wb::EntryInfo> Info(const std::string& path) override {
    if (!Inside(path)) return std::nullopt;
    return inner_.Info(path);
  }
  std::optional<std::string> RealPath(const std::string& path) override {
    if (!Inside(path)) return std::nullopt;
    std::optional<std::string> real = inner_.RealPath(path);
    if (!real || !Inside(*real)) return std::nullopt;
    return real;
  }
  int OpenRead(const std::string& path) override {
    return Inside(path) ? inner_.OpenRead(path) : -1;
  }
  int CreateNew(const std::string& path, uint32_t permissions) override {
    return Inside(path) ? inner_.CreateNew(path, permissions) : -1;
  }
  int OpenExisting(const std::string& path) override {
    return Inside(path) ? inner_.OpenExisting(path) : -1;
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return Inside(from) && Inside(to) && inner_.Rename(from, to);
  }
  bool RenameNew(const std::string& from, const std::string& to) override {
    return Inside(from) && Inside(to) && inner_.RenameNew(from, to);
  }
  bool Remove(const std::string& path) override { return Inside(path) && inner_.Remove(path); }
  bool MakeDir(const std::string& path) override { return Inside(path) && inner_.MakeDir(path); }
  int LockFolder(const std::string& folder) override {
    return Inside(folder) ? inner_.LockFolder(folder) : -1;
  }
  int WatchFolder(const std::string& folder) override {
    return Inside(folder) ? inner_.WatchFolder(folder) : -1;
  }

 private:
  bool Inside(const std::string& path) const { return InsideGarage(path, root_); }
  std::string root_;
};

// ---- the fault ------------------------------------------------------------------------------

enum class FaultKind { kNone, kFailStep, kDiskFull, kKill };

struct Fault {
  FaultKind kind = FaultKind::kNone;
  int step = 0;  // the step that fails or is killed, or the bytes the disk takes
};

constexpr std::size_t kFaultBytes = 2;

Fault ReadFault(const uint8_t* data, std::size_t size) {
  if (size < kFaultBytes) return {};
  const auto kind = static_cast<FaultKind>(data[0] % 4);
  const int step = 1 + 2 * data[1];
  return {kind, kind == FaultKind::kDiskFull ? 64 * data[1] : step};
}

// "(disk full after 640 bytes) " and the like, for the messages.
std::string FaultText(const Fault& fault) {
  switch (fault.kind) {
    case FaultKind::kNone:
      return "";
    case FaultKind::kFailStep:
      return "(step " + std::to_string(fault.step) + " failing) ";
    case FaultKind::kDiskFull:
      return "(disk full after " + std::to_string(fault.step) + " bytes) ";
    case FaultKind::kKill:
      return "(killed at step " + std::to_string(fault.step) + ") ";
  }
  return "";
}

void Inject(const Fault& fault, wb::test::FaultFs& fs) {
  switch (fault.kind) {
    case FaultKind::kNone:
      break;
    case FaultKind::kFailStep:
      fs.FailStep(fault.step);
      break;
    case FaultKind::kDiskFull:
      fs.DiskFullAfter(static_cast<uint64_t>(fault.step));
      break;
    case FaultKind::kKill:
      fs.KillAtStep(fault.step);
      break;
  }
}

// ---- the garage ----------------------------------------------------------------------------

struct CarSpec {
  const char* folder;  // relative to the garage
  const char* base;
  CarFileBuilder builder;
  bool packed = true;
  std::vector<std::string_view> shapes = {"ST", "STDA", "STDB"};
  bool lowerCaseNames = false;
};

CarFileBuilder RoadCar() {
  CarFileBuilder car;
  car.SimByte(wb::sim::kGearCount, 5)
      .SimWord(wb::sim::kCarMass, 24)
      .SimWord(wb::sim::kIdleRpm, 800)
      .SimWord(wb::sim::kShiftDownRpm, 3200)
      .SimWord(wb::sim::kShiftUpRpm, 6500)
      .SimWord(wb::sim::kMaxRpm, 7200);
  const uint16_t ratios[] = {0, 32000, 21000, 15500, 12000, 9800};
  for (std::size_t k = 0; k < 6; ++k) car.SimWord(wb::sim::GearRatio(k), ratios[k]);
  for (std::size_t k = 0; k < wb::sim::kPowerCurvePoints; ++k) {
    car.SimByte(wb::sim::PowerCurve(k), static_cast<uint8_t>(k < 60 ? 10 + k / 3 : 0));
  }
  return car.Description({"A light two-seater", "for the fuzzer."})
      .ShortName("DEMO")
      .LongName("Demo Roadster");
}

// Besides ordinary sets: one without its STDB file, one stored under small-letter names, and
// in the sub-folder a resource file the loader refuses (cut short), which scans pass over.
std::vector<CarSpec> GarageCars() {
  std::vector<CarSpec> cars;
  cars.push_back({"", "DEMO", RoadCar()});
  cars.push_back({"", "BOLT", CarFileBuilder().SimPattern(7).LongName("Bolt GT")});
  cars.push_back({"", "MULE", CarFileBuilder().ShortName("MULE"), true, {"ST", "STDA"}});
  cars.push_back({"", "KITE", CarFileBuilder().SimPattern(11).LongName("Kite Spyder"), false});
  cars.push_back({"SpareCars", "HAWK", RoadCar().LongName("Hawk Rally")});
  cars.push_back({"SpareCars", "OTTO", CarFileBuilder().SimPattern(3)});
  cars.back().lowerCaseNames = true;
  cars.push_back({"SpareCars/CLASSIC", "VINT", CarFileBuilder().LongName("Vintage"), false});
  cars.push_back({"SpareCars/CLASSIC", "JUNK", CarFileBuilder().LongName("Cut").TruncateTo(500)});
  // The odd files take the places of LINK's resource file and PIPE's STDB file.
  cars.push_back({"", "LINK", CarFileBuilder().SimPattern(5).LongName("Linked")});
  cars.push_back({"", "PIPE", CarFileBuilder().SimPattern(9).LongName("Piped")});
  // Its resource file has a twin of the same name in other letters (kCaseTwins).
  cars.push_back({"", "JAGU", CarFileBuilder().SimPattern(13).LongName("Jaguar"), true, {}});
  cars.back().lowerCaseNames = true;
  // With FUZZ_KEYS_CROWDED set the garage is at its limits: one car short of the playable
  // count in the cars folder, and more spare cars than the pane's rows.
  if (std::getenv("FUZZ_KEYS_CROWDED") != nullptr) {
    const auto numbered = [](char letter, int i) {
      return std::string{letter, static_cast<char>('0' + i / 100),
                         static_cast<char>('0' + i / 10 % 10), static_cast<char>('0' + i % 10)};
    };
    static std::vector<std::string> bases;
    for (int i = 0; i < 27; ++i) bases.push_back(numbered('C', i));
    for (int i = 0; i < 41; ++i) bases.push_back(numbered('S', i));
    for (const std::string& base : bases) {
      cars.push_back(
          {base[0] == 'C' ? "" : "SpareCars", base.c_str(), CarFileBuilder().LongName(base)});
    }
  }
  return cars;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Writes the set and returns its files' names.
std::vector<fs::path> WriteSet(const fs::path& folder, const CarSpec& car) {
  std::vector<fs::path> files = {wb::test::WriteCar(folder, car.base, car.builder)};
  for (std::string_view prefix : car.shapes) {
    files.push_back(wb::test::WriteShapeFiles(folder, car.base, {prefix}, car.packed).front());
  }
  if (car.lowerCaseNames) {
    for (fs::path& file : files) {
      const fs::path lower = file.parent_path() / Lower(file.filename().string());
      fs::rename(file, lower);
      file = lower;
    }
  }
  return files;
}

// The garage as it is: its folders, files (relative path to bytes), symbolic links (to
// their targets) and FIFOs. Links are not followed.
struct Snapshot {
  std::vector<fs::path> folders;
  std::map<fs::path, std::vector<unsigned char>> files;
  std::map<fs::path, fs::path> links;
  std::vector<fs::path> fifos;
};

Snapshot TakeSnapshot(const fs::path& root) {
  Snapshot snapshot;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path relative = entry.path().lexically_relative(root);
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      snapshot.links[relative] = fs::read_symlink(entry.path());
    } else if (fs::is_directory(status)) {
      snapshot.folders.push_back(relative);
    } else if (fs::is_fifo(status)) {
      snapshot.fifos.push_back(relative);
    } else if (fs::is_regular_file(status)) {
      snapshot.files[relative] = wb::test::ReadBytes(entry.path());
    }
  }
  std::sort(snapshot.folders.begin(), snapshot.folders.end());
  return snapshot;
}

void Restore(const fs::path& root, const Snapshot& snapshot) {
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
  for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
  for (const fs::path& folder : snapshot.folders) fs::create_directories(root / folder);
  for (const auto& [relative, bytes] : snapshot.files) wb::test::WriteBytes(root / relative, bytes);
  for (const auto& [relative, target] : snapshot.links) fs::create_symlink(target, root / relative);
  for (const fs::path& fifo : snapshot.fifos) mkfifo((root / fifo).c_str(), 0644);
}

// Odd files beside the cars, and where they are.
const fs::path kBackup = "STDEMO.BAK";                       // a copy of STDEMO.P3S
const fs::path kSpareBackup = "SpareCars/stdahawk.pvs.old";  // and of another shape file
const fs::path kLeftOver = "STGONE.P3S";                     // no car GONE any more
const fs::path kLink = "CARLINK.RES";                        // a link to the car file below
const fs::path kLinkTarget = "store/LINK.DAT";
const fs::path kFifo = "STDBPIPE.PVS";  // the PIPE set's STDB "file"
const fs::path kStaleTemporary = ".CARDEMO.RES.0123456789AB.TMP";
const fs::path kOtherFeature = ".CARDEMO.RES.RECOVER";
const fs::path kCaseTwins[] = {"carjagu.res", "CarJagu.Res"};  // neither may be touched
const fs::path kBackslashFolder = "SpareCars/up\\..\\..\\store";
const fs::path kLinkedFolder = "SpareCars/ELSEWHERE";  // a link to ../store
// A recovery file that is a link to a file elsewhere: never written through, read or removed.
const fs::path kRecoveryLink = ".CARBOLT.RES.RECOVER";
const fs::path kRecoveryLinkTarget = "store/BOLT.RECOVER";

void AddOddFiles(const fs::path& root) {
  wb::test::WriteBytes(root / kBackup, wb::test::ReadBytes(root / "STDEMO.P3S"));
  wb::test::WriteBytes(root / kSpareBackup, wb::test::ReadBytes(root / "SpareCars/STDAHAWK.PVS"));
  wb::test::WriteBytes(root / kLeftOver, {'l', 'e', 'f', 't'});
  fs::create_directories(root / kLinkTarget.parent_path());
  fs::rename(root / kLink, root / kLinkTarget);
  fs::create_symlink(kLinkTarget, root / kLink);
  fs::remove(root / kFifo);
  mkfifo((root / kFifo).c_str(), 0644);
  wb::test::WriteBytes(root / kStaleTemporary, {'s', 't', 'a', 'l', 'e'});
  wb::test::WriteBytes(root / kOtherFeature, {'k', 'e', 'e', 'p'});
  wb::test::WriteBytes(root / kRecoveryLinkTarget, wb::test::ReadBytes(root / "CARBOLT.RES"));
  fs::create_symlink(kRecoveryLinkTarget, root / kRecoveryLink);
  wb::test::WriteBytes(root / kCaseTwins[1], CarFileBuilder().LongName("Other Jaguar").Build());
  fs::create_directory(root / kBackslashFolder);
  fs::create_directory_symlink("../store", root / kLinkedFolder);
}

// One original car set: the bytes of its files. No operation changes a shape file; the
// resource file may be saved again, but one the loader refused stays as it was.
struct OriginalSet {
  std::string base;
  std::vector<unsigned char> resource;
  std::map<std::string, std::vector<unsigned char>> shapes;  // by prefix
};

struct Garage {
  wb::test::TempDir dir;
  std::string root;  // the garage's folder with every link resolved
  Snapshot pristine;
  std::vector<OriginalSet> sets;
};

void Build(Garage& garage) {
  for (const CarSpec& car : GarageCars()) {
    const fs::path folder = garage.dir.Path() / car.folder;
    fs::create_directories(folder);
    const std::vector<fs::path> files = WriteSet(folder, car);
    OriginalSet set{car.base, wb::test::ReadBytes(files.front()), {}};
    for (std::size_t i = 0; i < car.shapes.size(); ++i) {
      set.shapes[std::string(car.shapes[i])] = wb::test::ReadBytes(files[i + 1]);
    }
    if (set.base == "PIPE") set.shapes.erase("STDB");  // its STDB is the FIFO
    garage.sets.push_back(std::move(set));
  }
  AddOddFiles(garage.dir.Path());
  garage.root = fs::canonical(garage.dir.Path()).string();
  garage.pristine = TakeSnapshot(garage.dir.Path());
}

// Made once per process; its folder goes when the process ends normally.
Garage& TheGarage() {
  static Garage garage;
  static const bool built = [] {
    Build(garage);
    return true;
  }();
  (void)built;
  return garage;
}

// ---- the checks afterwards -----------------------------------------------------------------

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// One folder's files: the name in capitals to the bytes.
using FolderFiles = std::map<std::string, std::vector<unsigned char>>;

struct Tree {
  std::map<fs::path, FolderFiles> folders;
  std::vector<fs::path> hidden;  // names starting with "."
};

Tree ReadTree(const fs::path& root) {
  Tree tree;
  tree.folders[fs::path()];
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path relative = entry.path().lexically_relative(root);
    if (entry.path().filename().string().front() == '.') tree.hidden.push_back(relative);
    if (entry.is_directory()) {
      tree.folders[relative];
    } else if (entry.is_regular_file()) {  // a link to a file reads as the file
      tree.folders[relative.parent_path()][Upper(entry.path().filename().string())] =
          wb::test::ReadBytes(entry.path());
    }
  }
  return tree;
}

// The file whose name is stem + "." + any extension.
const std::vector<unsigned char>* FindStem(const FolderFiles& files, const std::string& stem) {
  for (const auto& [name, bytes] : files) {
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.compare(0, dot, stem) == 0 && dot == stem.size()) {
      return &bytes;
    }
  }
  return nullptr;
}

constexpr std::string_view kShapePrefixes[] = {"ST", "STDA", "STDB"};
constexpr std::string_view kShapeExtensions[] = {".P3S", ".PVS", ".3SH", ".VSH"};

// A set is named by its resource file "<lead>CAR<base>.RES"; lead is what a cars or spare
// directory without a closing separator puts in front of every name.
struct SetName {
  std::string lead;
  std::string base;
};

std::optional<SetName> ResourceSetName(const std::string& name) {
  if (name.size() < 11 || name.compare(name.size() - 4, 4, ".RES") != 0) return std::nullopt;
  const std::size_t car = name.size() - 11;
  if (name.compare(car, 3, "CAR") != 0) return std::nullopt;
  return SetName{name.substr(0, car), name.substr(car + 3, 4)};
}

std::optional<SetName> ShapeSetName(const std::string& name, std::string_view prefix) {
  if (name.size() < prefix.size() + 8) return std::nullopt;
  const std::string ext = name.substr(name.size() - 4);
  if (std::find(std::begin(kShapeExtensions), std::end(kShapeExtensions), ext) ==
      std::end(kShapeExtensions)) {
    return std::nullopt;
  }
  const std::size_t at = name.size() - 8 - prefix.size();
  if (name.compare(at, prefix.size(), prefix) != 0) return std::nullopt;
  return SetName{name.substr(0, at), name.substr(at + prefix.size(), 4)};
}

bool HoldsCompleteCopy(const FolderFiles& files, const OriginalSet& set) {
  for (const auto& [name, bytes] : files) {
    const std::optional<SetName> named = ResourceSetName(name);
    if (!named) continue;
    bool complete = true;
    for (const auto& [prefix, original] : set.shapes) {
      const auto* shape = FindStem(files, named->lead + prefix + named->base);
      complete = complete && shape != nullptr && *shape == original;
    }
    if (complete) return true;
  }
  return false;
}

// The shape prefixes present beside a resource file.
std::vector<std::string> ShapesOf(const FolderFiles& files, const SetName& named) {
  std::vector<std::string> present;
  for (std::string_view prefix : kShapePrefixes) {
    if (FindStem(files, named.lead + std::string(prefix) + named.base) != nullptr) {
      present.emplace_back(prefix);
    }
  }
  return present;
}

// What a run may have left besides whole sets, given the fault it ran with.
struct Allowance {
  bool mayDelete = false;                // the keys held a delete answered with y
  bool killed = false;                   // the run was killed and the program started once more
  std::vector<std::string> failedCalls;  // the file system calls the fault made fail
};

// True when the bytes are those of an original shape file of that prefix: a whole copy.
bool IsOriginalShape(const std::vector<OriginalSet>& sets, std::string_view prefix,
                     const std::vector<unsigned char>& bytes) {
  return std::any_of(sets.begin(), sets.end(), [&](const OriginalSet& set) {
    const auto shape = set.shapes.find(std::string(prefix));
    return shape != set.shapes.end() && shape->second == bytes;
  });
}

// After a kill a set may be cut between its files (a delete or the last step of a copy),
// but every file left must be whole.
bool OnlyWholeShapeFiles(const FolderFiles& files, const SetName& named,
                         const std::vector<OriginalSet>& sets) {
  for (std::string_view prefix : kShapePrefixes) {
    const auto* shape = FindStem(files, named.lead + std::string(prefix) + named.base);
    if (shape != nullptr && !IsOriginalShape(sets, prefix, *shape)) return false;
  }
  return true;
}

// The paths of the removals that the fault made fail, as the fault's log names them.
std::vector<fs::path> FailedRemovals(const Allowance& allowance) {
  constexpr std::string_view kRemove = "Remove ";
  constexpr std::string_view kFails = "  <- fails";
  std::vector<fs::path> removals;
  for (const std::string& call : allowance.failedCalls) {
    if (!call.starts_with(kRemove) || !call.ends_with(kFails)) continue;
    removals.emplace_back(
        call.substr(kRemove.size(), call.size() - kRemove.size() - kFails.size()));
  }
  return removals;
}

// A delete, or the delete that ends a move, removes the resource file last and stops at the
// first file it cannot remove, naming what is left; a second delete finishes the set. So a
// set may lack shape files when removing one of its files, in its folder, was the call that
// failed.
bool StoppedAtAFileOf(const fs::path& folder, const SetName& named, const Allowance& allowance) {
  for (const fs::path& removed : FailedRemovals(allowance)) {
    if (Upper(removed.lexically_normal().parent_path().generic_string()) !=
        Upper(folder.generic_string())) {
      continue;
    }
    const std::string name = Upper(removed.filename().string());
    if (name == named.lead + "CAR" + named.base + ".RES") return true;
    for (std::string_view prefix : kShapePrefixes) {
      if (name.starts_with(named.lead + std::string(prefix) + named.base + ".")) return true;
    }
  }
  return false;
}

bool HiddenFileMayStay(const fs::path& name, const Allowance& allowance) {
  if (name == kOtherFeature || name == kRecoveryLink) return true;
  if (name != kStaleTemporary || allowance.killed) return false;
  // Only when removing it was the step that failed.
  const std::vector<fs::path> removals = FailedRemovals(allowance);
  return std::any_of(removals.begin(), removals.end(), [](const fs::path& removed) {
    return removed.string().find(kStaleTemporary.string()) != std::string::npos;
  });
}

std::vector<std::string> Problems(const Tree& tree, const std::vector<OriginalSet>& sets,
                                  const Allowance& allowance) {
  std::vector<std::string> problems;
  for (const fs::path& name : tree.hidden) {
    if (!HiddenFileMayStay(name, allowance)) problems.push_back("left behind: " + name.string());
  }
  if (!allowance.mayDelete) {
    for (const OriginalSet& set : sets) {
      const bool kept = std::any_of(tree.folders.begin(), tree.folders.end(), [&](const auto& f) {
        return HoldsCompleteCopy(f.second, set);
      });
      if (!kept) problems.push_back("car set " + set.base + " is not complete anywhere");
    }
  }
  for (const auto& [folder, files] : tree.folders) {
    for (const auto& file : files) {
      const std::string& name = file.first;
      const std::vector<unsigned char>& bytes = file.second;
      const std::string where = (folder / name).string();
      if (const auto named = ResourceSetName(name)) {
        wb::DecodedCar car;
        const std::size_t length = std::min(bytes.size(), wb::kResReadLimit);
        const bool refusedBefore =
            std::any_of(sets.begin(), sets.end(),
                        [&](const OriginalSet& set) { return set.resource == bytes; });
        if (!wb::DecodeCarFile(std::span<const uint8_t>(bytes.data(), length), car) &&
            !refusedBefore) {
          problems.push_back("does not load: " + where);
        }
        const std::vector<std::string> shapes = ShapesOf(files, *named);
        const bool likeAnOriginal =
            std::any_of(sets.begin(), sets.end(), [&](const OriginalSet& set) {
              return set.shapes.size() == shapes.size() &&
                     std::all_of(shapes.begin(), shapes.end(),
                                 [&](const std::string& p) { return set.shapes.count(p) == 1; });
            });
        const bool cut = (allowance.killed || StoppedAtAFileOf(folder, *named, allowance)) &&
                         OnlyWholeShapeFiles(files, *named, sets);
        if (!likeAnOriginal && !cut) {
          problems.push_back("set with some shape files missing: " + where);
        }
      }
      for (std::string_view prefix : kShapePrefixes) {
        const auto named = ShapeSetName(name, prefix);
        if (!named || files.count(named->lead + "CAR" + named->base + ".RES") != 0) continue;
        const bool leftOverBefore = folder.empty() && name == kLeftOver.string();
        const bool cutByAKill = allowance.killed && IsOriginalShape(sets, prefix, bytes);
        if (!leftOverBefore && !cutByAKill) {
          problems.push_back("shape file without its resource file: " + where);
        }
      }
    }
  }
  return problems;
}

// The odd files are as they were: the link may have gone (the car was renamed, moved or
// deleted) but never points elsewhere, and its target is never removed; only a save through
// the link may change it, to a car that loads.
std::vector<std::string> OddFileProblems(const fs::path& root, const Snapshot& pristine) {
  std::vector<std::string> problems;
  for (const fs::path& file : {kBackup, kSpareBackup, kLeftOver, kOtherFeature, kRecoveryLinkTarget,
                               kCaseTwins[0], kCaseTwins[1]}) {
    const fs::path path = root / file;
    if (!fs::is_regular_file(fs::symlink_status(path)) ||
        wb::test::ReadBytes(path) != pristine.files.at(file)) {
      problems.push_back("an odd file was touched: " + file.string());
    }
  }
  if (!fs::is_fifo(fs::symlink_status(root / kFifo))) {
    problems.push_back("the FIFO is gone or replaced: " + kFifo.string());
  }
  const fs::path target = root / kLinkTarget;
  if (!fs::is_regular_file(fs::symlink_status(target))) {
    problems.push_back("the link's target is gone: " + kLinkTarget.string());
  } else {
    const std::vector<unsigned char> bytes = wb::test::ReadBytes(target);
    wb::DecodedCar car;
    const std::size_t length = std::min(bytes.size(), wb::kResReadLimit);
    if (bytes != pristine.files.at(kLinkTarget) &&
        !wb::DecodeCarFile(std::span<const uint8_t>(bytes.data(), length), car)) {
      problems.push_back("the link's target no longer loads");
    }
  }
  const fs::file_status link = fs::symlink_status(root / kLink);
  if (fs::is_symlink(link) && fs::read_symlink(root / kLink) != kLinkTarget) {
    problems.push_back("the link points elsewhere");
  }
  if (!fs::is_symlink(fs::symlink_status(root / kRecoveryLink)) ||
      fs::read_symlink(root / kRecoveryLink) != kRecoveryLinkTarget) {
    problems.push_back("the recovery file's link is gone or points elsewhere");
  }
  if (!fs::is_directory(fs::symlink_status(root / kBackslashFolder)) ||
      fs::read_symlink(root / kLinkedFolder) != "../store") {
    problems.push_back("an odd spare folder was touched");
  }
  return problems;
}

// The folder the linked spare folder leads to holds only what it held, unless the settings
// name it (as the cars or spare cars folder, or through the link).
std::vector<std::string> WrittenOutsideTheSpares(const fs::path& root, const Snapshot& pristine) {
  std::vector<std::string> problems;
  const fs::path settingsFile = root / wb::kSettingsFileName;
  const std::vector<unsigned char> record = fs::is_regular_file(settingsFile)
                                                ? wb::test::ReadBytes(settingsFile)
                                                : std::vector<unsigned char>{};
  if (record.size() == wb::kSettingsRecordSize) {
    const wb::Settings settings = wb::DecodeSettings(record.data());
    for (const std::string& folder : {settings.carsDir, settings.spareCarsDir}) {
      const std::string named = Upper(folder);
      if (named.find("STORE") != std::string::npos || named.find("ELSEWHERE") != std::string::npos)
        return problems;
    }
  }
  for (const auto& entry : fs::recursive_directory_iterator(root / kLinkTarget.parent_path())) {
    const fs::path relative = entry.path().lexically_relative(root);
    if (!pristine.files.contains(relative))
      problems.push_back("written outside: " + relative.string());
  }
  return problems;
}

// After a confirmed quit (the program was between keys, not inside an operation) the
// Garage's lists name what is on disk: every row of the cars list is a car in the folder it
// was read from, and while the spare pane is open every folder and car it lists is in the
// spare location.
std::vector<std::string> StaleListRows(const fs::path& root) {
  std::vector<std::string> problems;
  wb::test::ScopedCurrentDir inGarage(root);
  const std::string& carsDir = wb::GarageScreen().listedCarsDir;
  for (int row = 1; row <= wb::CarList().count; ++row) {
    const std::string& base = wb::CarList().Row(row).base;
    if (!wb::CarExists(base, carsDir)) {
      problems.push_back("the cars list shows " + base + ", which is not in \"" + carsDir + "\"");
    }
  }
  if (!wb::GarageScreen().spareOpen) return problems;
  const std::string& location = wb::SpareLocation();
  // Looked up in a listing: a name holding "\" stands for no path.
  const std::vector<wb::FoundEntry> entries =
      wb::ListFolderEntries(location).value_or(std::vector<wb::FoundEntry>{});
  for (int row = 1; row <= wb::FolderList().count; ++row) {
    const std::string& name = wb::FolderList().Row(row);
    if (std::none_of(entries.begin(), entries.end(), [&](const wb::FoundEntry& entry) {
          return entry.isFolder && entry.name == name;
        })) {
      problems.push_back("the spare pane shows folder " + name + ", which is not in \"" + location +
                         "\"");
    }
  }
  for (int row = 1; row <= wb::SpareList().count; ++row) {
    const std::string& base = wb::SpareList().Row(row).base;
    if (!wb::CarExists(base, location)) {
      problems.push_back("the spare pane shows " + base + ", which is not in \"" + location + "\"");
    }
  }
  return problems;
}

// Whether a journal (".JOURNAL") is left anywhere in the garage.
bool JournalLeft(const fs::path& root) {
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.' && name.ends_with(".JOURNAL")) return true;
  }
  return false;
}

[[noreturn]] void Fail(const std::string& faultText, const Script& script,
                       const wb::test::SessionResult& result,
                       const std::vector<std::string>& problems) {
  std::fprintf(stderr, "fuzz_keys: %sfailing key script:\n%s\n", faultText.c_str(),
               script.text.c_str());
  std::fprintf(stderr, "fuzz_keys: exit code %d\n", result.exitCode);
  for (const std::string& line : result.output) std::fprintf(stderr, "  out: %s\n", line.c_str());
  if (!result.errorOutput.empty()) std::fprintf(stderr, "  err: %s\n", result.errorOutput.c_str());
  for (const std::string& problem : problems) std::fprintf(stderr, "  %s\n", problem.c_str());
  std::abort();
}

}  // namespace

// What a run left: the exit code, the frames' pixels, the garage's files.
struct Outcome {
  int exitCode = 0;
  std::vector<std::vector<uint8_t>> frames;
  std::map<fs::path, FolderFiles> files;
  bool operator==(const Outcome&) const = default;
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool print = std::getenv("FUZZ_KEYS_PRINT") != nullptr;
  static const bool repeat = std::getenv("FUZZ_KEYS_REPEAT") != nullptr;
  Garage& garage = TheGarage();
  const Fault fault = ReadFault(data, size);
  const std::size_t skip = std::min(size, kFaultBytes);
  const Script script = MakeScript(data + skip, size - skip);
  const std::string faultText = FaultText(fault);
  if (print) std::fprintf(stderr, "fuzz_keys: %s%s\n", faultText.c_str(), script.text.c_str());
  wb::test::SessionOptions options;
  options.keys = script.text;

  std::optional<Outcome> first;
  for (int run = 0; run < (repeat ? 2 : 1); ++run) {
    Restore(garage.dir.Path(), garage.pristine);
    GarageOnlyFileSystem sandbox(garage.root);
    wb::test::FaultFs faults(sandbox);
    // A command after one that changed nothing takes the earlier listing's names, as in a
    // big garage.
    faults.ForwardWatches();
    const wb::test::WatchEveryFolder watchEveryFolder;
    Inject(fault, faults);
    wb::test::SessionResult result;
    {
      wb::test::ScopedFileSystem use(faults);
      result = wb::test::RunSession(garage.dir.Path(), options);
    }
    const bool killed = fault.kind == FaultKind::kKill && faults.Fired();
    // The user starts the editor again after the kill, or after a fault left a journal of a
    // write it could not finish or take back (the next start does that).
    const bool startedAgain = killed || JournalLeft(garage.dir.Path());
    if (startedAgain) {
      wb::test::ScopedFileSystem use(sandbox);
      wb::test::RunSession(garage.dir.Path(), wb::test::SessionOptions{});
    }
    const bool normalEnd = result.exitCode == 0 || result.exitCode == 3;
    const Tree tree = ReadTree(garage.dir.Path());
    Allowance allowance{script.mayDelete, killed, {}};
    for (const std::string& line : faults.Log()) {
      if (line.ends_with("<- fails")) allowance.failedCalls.push_back(line);
    }
    std::vector<std::string> problems = Problems(tree, garage.sets, allowance);
    const std::vector<std::string> odd = OddFileProblems(garage.dir.Path(), garage.pristine);
    problems.insert(problems.end(), odd.begin(), odd.end());
    const std::vector<std::string> outside =
        WrittenOutsideTheSpares(garage.dir.Path(), garage.pristine);
    problems.insert(problems.end(), outside.begin(), outside.end());
    const auto settings = tree.folders.at(fs::path()).find(wb::kSettingsFileName);
    if (settings != tree.folders.at(fs::path()).end() &&
        settings->second.size() != wb::kSettingsRecordSize) {
      problems.push_back("the settings file is not one record");
    }
    if (result.exitCode == 0 && !startedAgain) {
      const std::vector<std::string> stale = StaleListRows(garage.dir.Path());
      problems.insert(problems.end(), stale.begin(), stale.end());
    }
    if (repeat) {
      // With FUZZ_KEYS_REPEAT set every script runs twice: a run must not depend on what an
      // earlier run of the program left in memory.
      Outcome outcome{result.exitCode, {}, tree.folders};
      for (const wb::Frame& frame : result.frames) {
        outcome.frames.emplace_back(frame.pixels.begin(), frame.pixels.end());
      }
      if (!first) {
        first = std::move(outcome);
      } else if (!(*first == outcome)) {
        problems.push_back("a second run of the same keys showed or left something else");
      }
    }
    if (!normalEnd || !problems.empty()) {
      if (!allowance.failedCalls.empty()) {
        problems.push_back("the fault made these calls fail:");
        problems.insert(problems.end(), allowance.failedCalls.begin(), allowance.failedCalls.end());
      }
      Fail(faultText, script, result, problems);
    }
  }
  return 0;
}
