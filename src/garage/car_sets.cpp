#include "garage/car_sets.h"

#include <algorithm>
#include <unordered_set>

#include "cardata/car_image.h"
#include "shell/dialogs.h"
#include "shell/fatal.h"
#include "shell/settings.h"
#include "shell/utilities.h"

namespace wb {
namespace {

constexpr std::string_view kResourcePattern = "CAR????.RES";
constexpr std::size_t kResourceNameLength = 11;  // "CAR" + base + ".RES"

std::string ResourceName(std::string_view base) {
  return "CAR" + std::string(base) + ".RES";
}

std::string Join(std::string_view dir, std::string_view name) {
  return std::string(dir) + std::string(name);
}

// The shape kind (index into kShapePrefixes) of a name of the set of base: prefix + base +
// one of the shape extensions, in any letter case.
std::optional<std::size_t> ShapeKindOf(std::string_view name, std::string_view base) {
  for (std::size_t kind = 0; kind < kShapePrefixes.size(); ++kind) {
    const std::string stem = std::string(kShapePrefixes[kind]) + std::string(base);
    if (name.size() != stem.size() + 4 || !SameNameIgnoringCase(name.substr(0, stem.size()), stem))
      continue;
    for (const std::string_view extension : kShapeExtensions) {
      if (SameNameIgnoringCase(name.substr(stem.size()), extension)) return kind;
    }
  }
  return std::nullopt;
}

// The set of base among a folder's entries.
CarFileSet SetFromListing(std::string_view base, std::string_view dir,
                          const std::vector<FoundEntry>& entries) {
  CarFileSet set{std::string(dir), std::string(base), {}, {}};
  const std::string resource = ResourceName(base);
  for (const FoundEntry& entry : entries) {
    if (SameNameIgnoringCase(entry.name, resource)) {
      set.resource.push_back(entry);
    } else if (const auto kind = ShapeKindOf(entry.name, base)) {
      set.shapes[*kind].push_back(entry);
    }
  }
  return set;
}

// Bases (in capitals) of the sets in a listing that have unpacked shape files: answers
// HasUnpackedFiles for every car of a scan from the scan's one listing.
std::unordered_set<std::string> UnpackedBases(const std::vector<FoundEntry>& listing) {
  std::unordered_set<std::string> bases;
  for (const FoundEntry& entry : listing) {
    if (entry.kind != EntryKind::kFile) continue;
    const std::string name = UpperCase(entry.name);
    // "ST" + base + ".3SH", and "STDA" or "STDB" + base + ".VSH".
    if (name.size() == 10 && name.starts_with("ST") && name.ends_with(".3SH")) {
      bases.insert(name.substr(2, 4));
    }
    if (name.size() == 12 && (name.starts_with("STDA") || name.starts_with("STDB")) &&
        name.ends_with(".VSH")) {
      bases.insert(name.substr(4, 4));
    }
  }
  return bases;
}

void RememberUnreadable(std::string_view dir, std::vector<UnreadableCarFile> found) {
  std::vector<UnreadableCarFile>& kept = GarageData().unreadableFiles;
  for (UnreadableCarFile& file : found) {
    for (const UnreadableCarFile& old : kept) {
      if (old.dir == file.dir && old.name == file.name && old.message == file.message) {
        file.reported = old.reported;
      }
    }
  }
  std::erase_if(kept, [&](const UnreadableCarFile& old) { return old.dir == dir; });
  kept.insert(kept.end(), found.begin(), found.end());
}

// Remembers a cars directory that could not be listed, to be told once.
void NoteCarsFolder(std::string_view dir, bool listed) {
  GarageState& state = GarageData();
  if (listed) {
    state.missingCarsFolder.reset();
  } else if (state.missingCarsFolder != dir) {
    state.missingCarsFolder = std::string(dir);
    state.missingCarsFolderReported = false;
  }
}

}  // namespace

std::string FolderText(std::string_view dir) {
  return dir.empty() ? std::string("the current folder") : std::string(dir);
}

std::string ResourceFileName(std::string_view base) {
  return ResourceName(base);
}

const CarEntry& CarListing::Row(int row) const {
  FatalCheck(row >= 1 && row <= kListRows, "Car list row out of range");
  return entries[static_cast<std::size_t>(row - 1)];
}

const std::string& FolderListing::Row(int row) const {
  FatalCheck(row >= 1 && row <= kMaxFolders, "Folder list row out of range");
  return names[static_cast<std::size_t>(row - 1)];
}

GarageState& GarageData() {
  static GarageState state;
  return state;
}

void ResetGarageState() {
  GarageData() = GarageState();
}

std::vector<UnreadableCarFile> TakeUnreportedCarFiles() {
  std::vector<UnreadableCarFile> unreported;
  for (UnreadableCarFile& file : GarageData().unreadableFiles) {
    if (file.reported) continue;
    file.reported = true;
    unreported.push_back(file);
  }
  return unreported;
}

std::string TakeMissingCarsFolderReport() {
  GarageState& state = GarageData();
  if (!state.missingCarsFolder || state.missingCarsFolderReported) return {};
  state.missingCarsFolderReported = true;
  const std::string& dir = *state.missingCarsFolder;
  if (FolderExists(dir)) return "The cars folder " + FolderText(dir) + " cannot be read.";
  return "The cars folder " + FolderText(dir) + " does not exist.";
}

bool IsValidBaseName(std::string_view s) {
  if (s.size() != 4) return false;
  for (const char c : s) {
    const bool letterOrDigit =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

bool IsResourceFileName(std::string_view name) {
  // A base holding a path separator (a legal file name on some systems) would make every
  // later path built from it (copy, delete, save) name a file in another folder.
  return name.size() == kResourceNameLength && WildcardMatch(kResourcePattern, name) &&
         name.find_first_of("\\/") == std::string_view::npos;
}

namespace {

// The packed extension first, then the unpacked one.
std::array<std::string_view, 2> ShapeExtensionsOf(std::string_view prefix) {
  if (prefix == "ST") return {".P3S", ".3SH"};
  return {".PVS", ".VSH"};
}

}  // namespace

ShapeFileIndex::ShapeFileIndex(const std::vector<FoundEntry>& listing) {
  for (const FoundEntry& entry : listing) {
    if (!entry.isFolder) names_.insert(UpperCase(entry.name));
  }
}

std::vector<std::string_view> ShapeFileIndex::MissingPrefixes(std::string_view base) const {
  std::vector<std::string_view> missing;
  const std::string upperBase = UpperCase(base);
  for (const std::string_view prefix : kShapePrefixes) {
    const std::string head = std::string(prefix) + upperBase;
    bool found = false;
    for (const std::string_view extension : ShapeExtensionsOf(prefix)) {
      found = found || names_.contains(head + std::string(extension));
    }
    if (!found) missing.push_back(prefix);
  }
  return missing;
}

std::string ShapeFileIndex::ExpectedNames(std::string_view prefix, std::string_view base) {
  const std::array<std::string_view, 2> extensions = ShapeExtensionsOf(prefix);
  return std::string(prefix) + UpperCase(base) + std::string(extensions[0]) + " or " +
         std::string(extensions[1]);
}

bool CarExists(std::string_view base, std::string_view dir) {
  const std::string name = ResourceName(base);
  const std::vector<FoundEntry> found = FindFiles(Join(dir, "CAR????.RES"), Selection::kFiles);
  return std::any_of(found.begin(), found.end(), [&](const FoundEntry& entry) {
    return SameNameIgnoringCase(entry.name, name);
  });
}

std::vector<std::string> CarFileSet::AllNames() const {
  std::vector<std::string> names;
  for (const FoundEntry& entry : resource) names.push_back(entry.name);
  for (const auto& kind : shapes) {
    for (const FoundEntry& entry : kind) names.push_back(entry.name);
  }
  return names;
}

std::optional<CarFileSet> LookUpCarFileSet(std::string_view base, std::string_view dir) {
  const std::optional<std::vector<FoundEntry>> entries = ListFolderEntries(dir);
  if (!entries) return std::nullopt;
  return SetFromListing(base, dir, *entries);
}

std::optional<std::string> GetCarFileName(std::string_view prefix, std::string_view base,
                                          std::string_view dir, std::string_view newBase) {
  const auto kind = std::find(kShapePrefixes.begin(), kShapePrefixes.end(), prefix);
  if (kind == kShapePrefixes.end()) return std::nullopt;
  const std::optional<CarFileSet> set = LookUpCarFileSet(base, dir);
  const auto& found = set ? set->shapes[static_cast<std::size_t>(kind - kShapePrefixes.begin())]
                          : std::vector<FoundEntry>{};
  if (found.empty()) {
    const int code = set ? kSearchFileNotFound : kSearchPathNotFound;
    MessageBox("Error: Get Car File Name", "Code" + FormatByte3(static_cast<uint8_t>(code)));
    return std::nullopt;
  }
  if (found.size() > 1) return std::nullopt;
  const std::string extension = UpperCase(found.front().name.substr(prefix.size() + base.size()));
  return std::string(prefix) + std::string(newBase) + extension;
}

bool HasUnpackedFiles(std::string_view base, std::string_view dir) {
  const std::optional<std::vector<FoundEntry>> entries = ListFolderEntries(dir);
  return entries && UnpackedBases(*entries).contains(UpperCase(base));
}

int ListSpareFolders(std::string_view dir) {
  FolderListing& folders = FolderList();
  folders.count = 0;
  FileSearch search = SearchFiles(Join(dir, "*"), Selection::kFilesAndFolders);
  // Only folders can be entered, so ordinary files are not listed as folders.
  std::erase_if(search.entries, [](const FoundEntry& entry) { return !entry.isFolder; });
  for (const FoundEntry& entry : search.entries) {
    if (folders.count >= kMaxFolders) return kSearchFound;  // more matched than are kept
    if (entry.name == "." || entry.name == "..") continue;
    folders.names[static_cast<std::size_t>(folders.count++)] = entry.name;
  }
  return search.FinalCode();
}

int ScanCarDirectory(std::string_view dir, ScanTarget target) {
  const bool carsDirectory = target == ScanTarget::kByDirectory && dir == CurrentSettings().carsDir;
  CarListing& list = carsDirectory ? CarList() : SpareList();
  list.count = 0;
  list.total = 0;
  const int folderCount = FolderList().count;
  int32_t skip = (kListRows - folderCount) * static_cast<int32_t>(SparePage());

  // One listing of the folder answers every question of the scan.
  const std::optional<std::vector<FoundEntry>> listing = ListFolderEntries(dir);
  const std::vector<FoundEntry> none;
  const std::vector<FoundEntry>& entries = listing ? *listing : none;
  const std::unordered_set<std::string> unpacked = UnpackedBases(entries);
  std::vector<UnreadableCarFile> unreadable;
  bool matched = false;
  int code = kSearchNoMoreFiles;

  for (const FoundEntry& entry : entries) {
    if (entry.kind == EntryKind::kFolder || !IsResourceFileName(entry.name)) continue;
    // A FIFO or device is never opened: it could keep the scan waiting for ever.
    if (entry.kind != EntryKind::kFile) {
      unreadable.push_back({std::string(dir), entry.name, "Not a regular file"});
      continue;
    }
    matched = true;
    if (!carsDirectory && list.total >= kMaxSpareCars) {
      code = kSearchFound;  // the scan ended with names still to come
      break;
    }
    if (CarFileResult loaded = LoadCarFile(Join(dir, entry.name)); !loaded) {
      unreadable.push_back({std::string(dir), entry.name, loaded.message});
      continue;
    }
    const std::string base = UpperCase(entry.name.substr(3, 4));
    CarEntry car{base, Car().carTexts.longName, unpacked.contains(base)};
    ++list.total;
    if (carsDirectory) {
      if (list.count < kListRows) list.entries[static_cast<std::size_t>(list.count++)] = car;
    } else if (list.count + folderCount >= kListRows) {
      // this page is full
    } else if (skip > 0) {
      --skip;
    } else {
      list.entries[static_cast<std::size_t>(list.count++)] = car;
    }
  }
  RememberUnreadable(dir, std::move(unreadable));
  if (carsDirectory) NoteCarsFolder(dir, listing.has_value());
  if (!listing) return kSearchPathNotFound;
  if (!matched) return kSearchFileNotFound;
  return code;
}

}  // namespace wb
