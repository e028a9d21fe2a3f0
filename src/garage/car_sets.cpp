#include "garage/car_sets.h"

#include <algorithm>
#include <unordered_set>

#include "cardata/car_image.h"
#include "cardata/res_file.h"
#include "garage/kept_scan.h"
#include "shell/dialogs.h"
#include "shell/fatal.h"
#include "shell/settings.h"
#include "shell/utilities.h"

namespace wb {
namespace {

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

}  // namespace

bool IsShapeFileName(std::string_view name) {
  // Most names of a big folder are asked this: each character is looked at once.
  const auto upper = [&](std::size_t i) { return UpperAsciiLetter(name[i]); };
  std::size_t dot = 0;
  if (name.size() == 10 && upper(0) == 'S' && upper(1) == 'T') {
    dot = 6;
  } else if (name.size() == 12 && upper(0) == 'S' && upper(1) == 'T' && upper(2) == 'D' &&
             (upper(3) == 'A' || upper(3) == 'B')) {
    dot = 8;
  } else {
    return false;
  }
  const std::array<char, 4> extension = {name[dot], upper(dot + 1), upper(dot + 2), upper(dot + 3)};
  const std::string_view shown(extension.data(), extension.size());
  return std::find(kShapeExtensions.begin(), kShapeExtensions.end(), shown) !=
         kShapeExtensions.end();
}

std::optional<std::string_view> CarSetBaseOf(std::string_view name) {
  if (IsResourceFileName(name)) return name.substr(3, 4);
  if (IsShapeFileName(name)) return name.substr(name.size() - 8, 4);
  return std::nullopt;
}

namespace {

// Keeps the entries of the sets of some bases (of every set when none is given), as a listing
// reads them: no other name of the folder is kept.
class SetEntriesSink final : public EntrySink {
 public:
  SetEntriesSink(std::vector<FoundEntry>& entries, std::vector<std::string_view> bases)
      : entries_(entries), bases_(std::move(bases)) {}
  bool Wants(std::string_view name) const override {
    if (!bases_.empty() && !MayHoldWantedBase(name)) return false;
    const std::optional<std::string_view> base = CarSetBaseOf(name);
    if (base && bases_.empty()) return true;
    return base && std::any_of(bases_.begin(), bases_.end(), [&](std::string_view wanted) {
             return SameNameIgnoringCase(*base, wanted);
           });
  }
  void Take(std::string_view name, EntryKind kind) override {
    entries_.push_back({std::string(name), kind == EntryKind::kFolder, kind});
  }

 private:
  // Whether a wanted base is where a set's name of that length holds its base: most names of
  // a big folder are other sets' names, and are passed over on this alone.
  bool MayHoldWantedBase(std::string_view name) const {
    std::size_t at = 0;
    if (name.size() == kResourceNameLength) {
      at = 3;  // "CAR" + base + ".RES"
    } else if (name.size() == 10) {
      at = 2;  // "ST" + base + extension
    } else if (name.size() == 12) {
      at = 4;  // "STDA" or "STDB" + base + extension
    } else {
      return false;
    }
    return std::any_of(bases_.begin(), bases_.end(), [&](std::string_view wanted) {
      return SameNameIgnoringCase(name.substr(at, 4), wanted);
    });
  }

  std::vector<FoundEntry>& entries_;
  std::vector<std::string_view> bases_;
};

// Hands sink the entries of dir. In a command that ends with a scan of the folder, the listing
// is the one the scan takes; and when nothing in the folder changed since the kept scan's
// listing, that listing answers instead of a new one.
bool ListForLookUp(std::string_view dir, EntrySink& sink) {
  KeptScan* kept = KeptScanToValidate(dir);
  if (!kept) return ListFolderTo(dir, false, sink);
  if (kept->ReplayUnchanged(dir, sink)) return true;
  kept->BeginListing(dir, KeptScan::Validation::kNames);
  EntrySinkPair both(sink, *kept);
  const bool listed = ListFolderTo(dir, false, both);
  kept->EndListing(listed);
  return listed;
}

// The entries of the sets of the bases in dir, from one listing of it, sorted by NameLess.
std::optional<std::vector<FoundEntry>> ListSetEntries(std::string_view dir,
                                                      std::vector<std::string_view> bases) {
  std::vector<FoundEntry> entries;
  SetEntriesSink sink(entries, std::move(bases));
  if (!ListForLookUp(dir, sink)) return std::nullopt;
  std::sort(entries.begin(), entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return NameLess(a.name, b.name); });
  return entries;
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
  ForgetKeptScans();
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

std::string NotACarFileText(const std::optional<EntryInfo>& info) {
  if (!info) return "Not a regular file";
  if (info->kind == EntryKind::kFolder) return "A folder, not a car file";
  switch (info->other) {
    case OtherKind::kFifo:
      return "A FIFO, not a car file";
    case OtherKind::kDevice:
      return "A device, not a car file";
    case OtherKind::kSocket:
      return "A socket, not a car file";
    case OtherKind::kUnknown:
      break;
  }
  // A link whose target is not there leads to nothing the host could tell.
  if (info->isLink && info->kind == EntryKind::kOther) return "A link that leads nowhere";
  return "Not a regular file";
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
  // "CAR????.RES" in any case: a listing asks this of every name of a folder.
  return name.size() == kResourceNameLength && SameNameIgnoringCase(name.substr(0, 3), "CAR") &&
         SameNameIgnoringCase(name.substr(7), ".RES") &&
         name.substr(3, 4).find_first_of("\\/") == std::string_view::npos;
}

namespace {

// The packed extension first, then the unpacked one.
std::array<std::string_view, 2> ShapeExtensionsOf(std::string_view prefix) {
  if (prefix == "ST") return {".P3S", ".3SH"};
  return {".PVS", ".VSH"};
}

}  // namespace

std::vector<std::string_view> MissingShapePrefixes(const CarFileSet& set) {
  std::vector<std::string_view> missing;
  for (std::size_t kind = 0; kind < kShapePrefixes.size(); ++kind) {
    const auto& found = set.shapes[kind];
    if (std::none_of(found.begin(), found.end(),
                     [](const FoundEntry& entry) { return entry.kind == EntryKind::kFile; })) {
      missing.push_back(kShapePrefixes[kind]);
    }
  }
  return missing;
}

std::string ExpectedShapeNames(std::string_view prefix, std::string_view base) {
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
  const std::optional<std::vector<FoundEntry>> entries = ListSetEntries(dir, {base});
  if (!entries) return std::nullopt;
  return SetFromListing(base, dir, *entries);
}

std::optional<std::map<std::string, CarFileSet>> LookUpAllCarFileSets(std::string_view dir) {
  std::vector<FoundEntry> entries;
  SetEntriesSink sink(entries, {});
  if (!ListFolderTo(dir, false, sink)) return std::nullopt;
  std::sort(entries.begin(), entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return NameLess(a.name, b.name); });
  std::map<std::string, CarFileSet> sets;
  for (FoundEntry& entry : entries) {
    const std::string base = UpperCase(*CarSetBaseOf(entry.name));
    auto [at, added] = sets.try_emplace(base);
    if (added) at->second = CarFileSet{std::string(dir), base, {}, {}};
    CarFileSet& set = at->second;
    if (IsResourceFileName(entry.name)) {
      set.resource.push_back(std::move(entry));
    } else if (const auto kind = ShapeKindOf(entry.name, base)) {
      set.shapes[*kind].push_back(std::move(entry));
    }
  }
  return sets;
}

std::optional<std::array<CarFileSet, 2>> LookUpCarFileSets(std::string_view firstBase,
                                                           std::string_view secondBase,
                                                           std::string_view dir) {
  const std::optional<std::vector<FoundEntry>> entries =
      ListSetEntries(dir, {firstBase, secondBase});
  if (!entries) return std::nullopt;
  return std::array<CarFileSet, 2>{SetFromListing(firstBase, dir, *entries),
                                   SetFromListing(secondBase, dir, *entries)};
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
  KeptScan listing;
  listing.BeginListing(dir);
  const bool listed = ListFolderTo(dir, false, listing);
  listing.EndListing(listed);
  return listed && listing.Unpacked(base);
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
  KeptScan& kept = carsDirectory ? KeptCarsScan() : KeptSparesScan();
  list.count = 0;
  list.total = 0;
  const int folderCount = FolderList().count;
  int32_t skip = (kListRows - folderCount) * static_cast<int32_t>(SparePage());

  // One listing of the folder per command: a scan that follows a listing taken earlier in
  // the command only looks again at what the command itself changed.
  // The rows are asked for their stamps unless the scan's own listing just did.
  const bool fresh = kept.Fresh(dir);
  if (fresh) {
    kept.ApplyOwnChanges();
  } else {
    kept.BeginListing(dir);
    kept.EndListing(ListFolderTo(dir, false, kept));
  }
  const bool listed = kept.Listed();
  std::vector<UnreadableCarFile> unreadable;
  std::vector<std::pair<std::string, std::string>> shown;  // the rows' names and long names
  bool matched = false;
  int code = kSearchNoMoreFiles;
  // Each file is read into the slot the last car read is not in: the scan leaves that one in
  // memory, as it always has.
  std::array<DecodedCar, 2> cars;
  std::array<FileBytes, 2> files;
  std::size_t lastSlot = 0;
  KeptScan::Record* lastGood = nullptr;
  bool lastGoodRead = false;  // cars[lastSlot] holds it

  // Reads a record's file, keeping its stamp (the open file's, at the moment of the read).
  const auto readRecord = [&](KeptScan::Record& record) {
    const std::size_t slot = 1 - lastSlot;
    FileBytes& scratchFile = files[slot];
    scratchFile.info = EntryInfo();
    const int64_t moment = CurrentFileSystem().NowNs();
    const CarFileResult read =
        ReadCarFile(Join(dir, record.Name()), cars[slot], scratchFile, FoundBy::kListing);
    // A file that could not be read as far as its stamp is looked at again every time.
    const bool stamped = scratchFile.info.inode != 0 || scratchFile.info.size != 0;
    record.SetStamp(stamped ? KeptScan::StampDigest(scratchFile.info, moment) : 0);
    if (!read) {
      record.state = static_cast<uint8_t>(KeptScan::State::kUnreadable);
      kept.SetMessage(record, read.message);
      return false;
    }
    record.state = static_cast<uint8_t>(KeptScan::State::kGood);
    lastSlot = slot;
    return true;
  };

  for (KeptScan::Record& record : kept.Records()) {
    const std::string_view name = record.Name();
    // The spare pane lists a folder among its folders; the cars list says what it is.
    if (record.Kind() == EntryKind::kFolder && !carsDirectory) continue;
    // A FIFO or device is never opened: it could keep the scan waiting for ever.
    if (record.Kind() != EntryKind::kFile) {
      unreadable.push_back({std::string(dir), std::string(name),
                            NotACarFileText(ExactEntryDetails(Join(dir, name)))});
      continue;
    }
    matched = true;
    // The same name in other letters is the same car (records of one name regardless of case
    // follow each other): one row, whose commands refuse to pick either file.
    if (lastGood && SameNameIgnoringCase(lastGood->Name(), name)) continue;
    if (!carsDirectory && list.total >= kMaxSpareCars) {
      code = kSearchFound;  // the scan ended with names still to come
      break;
    }
    // Whether the file, if readable, takes a row of the list.
    const bool row =
        carsDirectory ? list.count < kListRows : list.count + folderCount < kListRows && skip == 0;
    bool justRead = record.GetState() == KeptScan::State::kUnread && readRecord(record);
    if (!justRead && fresh && row && record.GetState() == KeptScan::State::kGood &&
        kept.ChangedSinceRead(record)) {
      justRead = readRecord(record);
    }
    if (record.GetState() == KeptScan::State::kUnreadable) {
      unreadable.push_back({std::string(dir), std::string(name), kept.Message(record)});
      continue;
    }
    if (!carsDirectory && list.count + folderCount < kListRows && skip > 0) --skip;
    const std::string* longName =
        justRead ? &cars[lastSlot].carTexts.longName : kept.ShownLongName(record);
    if (row && !longName) {
      // Not shown before: its long name is read now.
      if (!readRecord(record)) {
        unreadable.push_back({std::string(dir), std::string(name), kept.Message(record)});
        continue;
      }
      justRead = true;
      longName = &cars[lastSlot].carTexts.longName;
    }
    ++list.total;
    lastGood = &record;
    lastGoodRead = justRead;
    if (!row) continue;
    const std::string base = UpperCase(name.substr(3, 4));
    list.entries[static_cast<std::size_t>(list.count++)] =
        CarEntry{base, *longName, kept.Unpacked(base)};
    shown.emplace_back(std::string(name), *longName);
  }
  if (lastGood && !lastGoodRead && !readRecord(*lastGood)) {
    // Changed since the listing: looked at again by the next scan.
    lastGood->state = static_cast<uint8_t>(KeptScan::State::kUnread);
    lastGood = nullptr;
  }
  if (lastGood)
    AdoptCarFile(Join(dir, lastGood->Name()), std::move(cars[lastSlot]), files[lastSlot]);
  kept.SetShownRows(std::move(shown));
  RememberUnreadable(dir, std::move(unreadable));
  if (carsDirectory) NoteCarsFolder(dir, listed);
  if (!listed) return kSearchPathNotFound;
  if (!matched) return kSearchFileNotFound;
  return code;
}

}  // namespace wb
