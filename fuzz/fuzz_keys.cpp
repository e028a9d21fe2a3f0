// Random key sequences through the whole program, headless, in a small garage: four cars in
// the cars folder, two in the spare cars folder and two in a sub-folder of it. The garage is
// put back to exactly these files before every run, so runs are independent.
//
// Every input byte becomes one key, weighted towards the keys the screens use; a byte from
// 0xE0 up types the keys after it ahead as one batch. The characters are letters, digits,
// the space, "." and "\", so that paths entered on the Config screen can name the garage's
// folders; the program's file operations go through a file system that refuses every path
// leading out of the garage (absolute, or through ".."), as if nothing were there.
//
// A run is a failure when the program ends with a fatal check (or any exit code but 0 and
// 3, the script running out), or when afterwards
//   - a car set of the garage is no longer complete anywhere in it (unless the keys held a
//     delete, F8, answered with y later on),
//   - a shape file is left without its resource file, or a set without shape files that
//     its original had,
//   - a resource file no longer loads,
//   - a name starting with "." (a temporary or partial file) is left in a garage folder, or
//   - the settings file is anything but one record, or
//   - after a confirmed quit, the Garage lists a car or folder that is not where it says.
// The failing key script is written to standard error before the abort; with
// FUZZ_KEYS_PRINT set in the environment every run's script is.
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

// Relative, and no ".." component: the path names something inside the current folder.
bool InsideGarage(const std::string& hostPath) {
  if (!hostPath.empty() && hostPath.front() == '/') return false;
  std::size_t start = 0;
  while (start <= hostPath.size()) {
    const std::size_t end = std::min(hostPath.find('/', start), hostPath.size());
    if (hostPath.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

class GarageOnlyFileSystem final : public wb::FileSystem {
 public:
  std::optional<std::vector<wb::HostEntry>> ListFolder(const std::string& folder,
                                                       bool includeHidden) override {
    if (!InsideGarage(folder)) return std::nullopt;
    return host_.ListFolder(folder, includeHidden);
  }
  bool Exists(const std::string& path) override { return InsideGarage(path) && host_.Exists(path); }
  bool IsFolder(const std::string& path) override {
    return InsideGarage(path) && host_.IsFolder(path);
  }
  std::optional<uint64_t> Size(const std::string& path) override {
    if (!InsideGarage(path)) return std::nullopt;
    return host_.Size(path);
  }
  bool IsReadOnly(const std::string& path) override {
    return InsideGarage(path) && host_.IsReadOnly(path);
  }
  int OpenRead(const std::string& path) override {
    return InsideGarage(path) ? host_.OpenRead(path) : -1;
  }
  int OpenWrite(const std::string& path) override {
    return InsideGarage(path) ? host_.OpenWrite(path) : -1;
  }
  long Read(int handle, void* buffer, std::size_t count) override {
    return host_.Read(handle, buffer, count);
  }
  long Write(int handle, const void* buffer, std::size_t count) override {
    return host_.Write(handle, buffer, count);
  }
  bool Flush(int handle) override { return host_.Flush(handle); }
  bool Close(int handle) override { return host_.Close(handle); }
  bool Rename(const std::string& from, const std::string& to) override {
    return InsideGarage(from) && InsideGarage(to) && host_.Rename(from, to);
  }
  bool Remove(const std::string& path) override { return InsideGarage(path) && host_.Remove(path); }
  bool MakeDir(const std::string& path) override {
    return InsideGarage(path) && host_.MakeDir(path);
  }
  std::string CurrentDir() override { return host_.CurrentDir(); }

 private:
  wb::FileSystem& host_ = wb::HostFileSystem();
};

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

// The garage's files, relative path to bytes, and its folders.
struct Snapshot {
  std::vector<fs::path> folders;
  std::map<fs::path, std::vector<unsigned char>> files;
};

Snapshot TakeSnapshot(const fs::path& root) {
  Snapshot snapshot;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path relative = fs::relative(entry.path(), root);
    if (entry.is_directory()) {
      snapshot.folders.push_back(relative);
    } else {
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
    garage.sets.push_back(std::move(set));
  }
  garage.pristine = TakeSnapshot(garage.dir.Path());
}

// Made once per process; its folder goes when the process ends normally.
Garage& TheGarage() {
  static Garage garage;
  static const bool built = [] {
    Build(garage);
    static GarageOnlyFileSystem sandbox;
    wb::InstallFileSystem(&sandbox);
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
    const fs::path relative = fs::relative(entry.path(), root);
    if (entry.path().filename().string().front() == '.') tree.hidden.push_back(relative);
    if (entry.is_directory()) {
      tree.folders[relative];
    } else if (entry.is_regular_file()) {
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

std::vector<std::string> Problems(const Tree& tree, const std::vector<OriginalSet>& sets,
                                  bool mayDelete) {
  std::vector<std::string> problems;
  for (const fs::path& name : tree.hidden) problems.push_back("left behind: " + name.string());
  if (!mayDelete) {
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
        if (!likeAnOriginal) problems.push_back("set with some shape files missing: " + where);
      }
      for (std::string_view prefix : kShapePrefixes) {
        const auto named = ShapeSetName(name, prefix);
        if (named && files.count(named->lead + "CAR" + named->base + ".RES") == 0) {
          problems.push_back("shape file without its resource file: " + where);
        }
      }
    }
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
  for (int row = 1; row <= wb::FolderList().count; ++row) {
    const std::string& name = wb::FolderList().Row(row);
    if (!wb::FolderExists(location + name)) {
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

[[noreturn]] void Fail(const Script& script, const wb::test::SessionResult& result,
                       const std::vector<std::string>& problems) {
  std::fprintf(stderr, "fuzz_keys: failing key script:\n%s\n", script.text.c_str());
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
  const Script script = MakeScript(data, size);
  if (print) std::fprintf(stderr, "fuzz_keys: %s\n", script.text.c_str());
  wb::test::SessionOptions options;
  options.keys = script.text;

  std::optional<Outcome> first;
  for (int run = 0; run < (repeat ? 2 : 1); ++run) {
    Restore(garage.dir.Path(), garage.pristine);
    const wb::test::SessionResult result = wb::test::RunSession(garage.dir.Path(), options);
    const bool normalEnd = result.exitCode == 0 || result.exitCode == 3;
    const Tree tree = ReadTree(garage.dir.Path());
    std::vector<std::string> problems = Problems(tree, garage.sets, script.mayDelete);
    const auto settings = tree.folders.at(fs::path()).find(wb::kSettingsFileName);
    if (settings != tree.folders.at(fs::path()).end() &&
        settings->second.size() != wb::kSettingsRecordSize) {
      problems.push_back("the settings file is not one record");
    }
    if (result.exitCode == 0) {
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
    if (!normalEnd || !problems.empty()) Fail(script, result, problems);
  }
  return 0;
}
