#include "garage/car_sets.h"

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
// Tested in this order; the last one a name contains decides its extension.
constexpr std::array<std::string_view, 4> kShapeExtensions = {".3SH", ".VSH", ".P3S", ".PVS"};

std::string ResourceName(std::string_view base) {
  return "CAR" + std::string(base) + ".RES";
}

std::string Join(std::string_view dir, std::string_view name) {
  return std::string(dir) + std::string(name);
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The matches of a search whose names begin with the given head, letters compared
// regardless of case. The head holds a base read from disk, which may contain characters
// the search would take as wildcards; this keeps them literal.
std::vector<FoundEntry> WithHead(std::vector<FoundEntry> entries, std::string_view head,
                                 std::size_t wildcardAt = std::string_view::npos) {
  const std::string upperHead = UpperCase(head);
  std::erase_if(entries, [&](const FoundEntry& entry) {
    const std::string name = UpperCase(entry.name);
    if (name.size() < upperHead.size()) return true;
    for (std::size_t i = 0; i < upperHead.size(); ++i) {
      if (i != wildcardAt && name[i] != upperHead[i]) return true;
    }
    return false;
  });
  return entries;
}

bool AnyNameContains(const std::vector<FoundEntry>& entries, std::string_view part) {
  for (const FoundEntry& entry : entries) {
    if (Contains(UpperCase(FoundNameText(entry.name)), part)) return true;
  }
  return false;
}

// Bases (in capitals) of the sets in a listing that have unpacked shape files: answers
// HasUnpackedFiles for every car of a scan from the scan's one listing.
std::unordered_set<std::string> UnpackedBases(const std::vector<FoundEntry>& listing) {
  std::unordered_set<std::string> bases;
  for (const FoundEntry& entry : listing) {
    const std::string name = UpperCase(FoundNameText(entry.name));
    // "ST" + base + "." with ".3SH", and "STD?" + base + "." with ".VSH".
    if (name.size() > 7 && name.starts_with("ST") && name[6] == '.' && Contains(name, ".3SH")) {
      bases.insert(name.substr(2, 4));
    }
    if (name.size() > 9 && name.starts_with("STD") && name[8] == '.' && Contains(name, ".VSH")) {
      bases.insert(name.substr(4, 4));
    }
  }
  return bases;
}

// One file written by a set copy.
struct CopiedFile {
  std::string source;
  std::string destination;
  bool createdNew = false;  // no file of that name was there before
};

// Removes the files a failed set operation created; files that were there before stay.
void RemoveCreated(const std::vector<CopiedFile>& copied) {
  for (const CopiedFile& file : copied) {
    if (file.createdNew) RemoveFile(file.destination);
  }
}

FileStatus CopyOne(const std::string& source, const std::string& destination,
                   std::vector<CopiedFile>& copied) {
  const bool existed = PathExists(destination);
  FileStatus status = CopyFile(source, destination);
  if (status) copied.push_back({source, destination, !existed});
  return status;
}

// Copies the set in the documented order, recording each file copied. On a failure the files
// it created are removed again.
FileStatus CopySet(std::string_view srcBase, std::string_view dstBase, std::string_view srcDir,
                   std::string_view dstDir, std::vector<CopiedFile>& copied) {
  FileStatus status =
      CopyOne(Join(srcDir, ResourceName(srcBase)), Join(dstDir, ResourceName(dstBase)), copied);
  for (std::size_t i = 0; status && i < kShapePrefixes.size(); ++i) {
    const std::string_view prefix = kShapePrefixes[i];
    const std::optional<std::string> source = GetCarFileName(prefix, srcBase, srcDir, srcBase);
    if (!source) continue;
    const std::string extension = source->substr(prefix.size() + srcBase.size());
    const std::string destination = std::string(prefix) + std::string(dstBase) + extension;
    status = CopyOne(Join(srcDir, *source), Join(dstDir, destination), copied);
  }
  if (!status) RemoveCreated(copied);
  return status;
}

// Copy, check, and only then delete: the old set goes only once a whole copy of it exists.
FileStatus TransferCarFiles(std::string_view srcBase, std::string_view dstBase,
                            std::string_view srcDir, std::string_view dstDir) {
  if (CarExists(dstBase, dstDir)) {
    return FileStatus::Failed(ResourceName(dstBase) + " exists already.");
  }
  std::vector<CopiedFile> copied;
  if (FileStatus status = CopySet(srcBase, dstBase, srcDir, dstDir, copied); !status) {
    return status;
  }
  for (const CopiedFile& file : copied) {
    const std::optional<uint64_t> sourceSize = FileSize(file.source);
    if (!sourceSize || FileSize(file.destination) != sourceSize) {
      RemoveCreated(copied);
      return FileStatus::Failed(
          FileError::kSizeMismatch,
          "Copy of " + std::string(LastComponent(file.source)) + " is incomplete.");
    }
  }
  // Exactly the files that were copied; no second lookup that could find something else.
  for (const CopiedFile& file : copied) {
    if (FileStatus status = DeleteFile(file.source); !status) return status;
  }
  return FileStatus::Ok();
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

}  // namespace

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
  return !WithHead(FindFiles(Join(dir, name), Selection::kFiles), name).empty();
}

std::optional<std::string> GetCarFileName(std::string_view prefix, std::string_view base,
                                          std::string_view dir, std::string_view newBase) {
  bool known = false;
  for (const std::string_view p : kShapePrefixes) known = known || p == prefix;
  if (!known) return std::nullopt;
  const std::string head = std::string(prefix) + std::string(base) + ".";
  FileSearch search = SearchFiles(Join(dir, head + "*"), Selection::kFiles);
  search.entries = WithHead(std::move(search.entries), head);
  if (search.entries.empty()) {
    const int code = search.FinalCode();
    MessageBox("Error: Get Car File Name", "Code" + FormatByte3(static_cast<uint8_t>(code)));
    return std::nullopt;
  }
  const std::string found = UpperCase(FoundNameText(search.entries.front().name));
  std::optional<std::string_view> extension;
  for (const std::string_view candidate : kShapeExtensions) {
    if (Contains(found, candidate)) extension = candidate;
  }
  if (!extension) return std::nullopt;
  return std::string(prefix) + std::string(newBase) + std::string(*extension);
}

FileStatus CopyFile(std::string_view source, std::string_view destination) {
  return CopyFileContents(source, destination);
}

FileStatus DeleteFile(std::string_view name) {
  return RemoveFile(name);
}

FileStatus CopyCarFiles(std::string_view srcBase, std::string_view dstBase, std::string_view srcDir,
                        std::string_view dstDir) {
  std::vector<CopiedFile> copied;
  return CopySet(srcBase, dstBase, srcDir, dstDir, copied);
}

FileStatus DeleteCarFiles(std::string_view base, std::string_view dir) {
  if (FileStatus status = DeleteFile(Join(dir, ResourceName(base))); !status) return status;
  for (const std::string_view prefix : kShapePrefixes) {
    const std::optional<std::string> name = GetCarFileName(prefix, base, dir, base);
    if (!name) continue;
    if (FileStatus status = DeleteFile(Join(dir, *name)); !status) return status;
  }
  return FileStatus::Ok();
}

FileStatus MoveCarFiles(std::string_view base, std::string_view srcDir, std::string_view dstDir) {
  return TransferCarFiles(base, base, srcDir, dstDir);
}

FileStatus RenameCarFiles(std::string_view oldBase, std::string_view newBase,
                          std::string_view dir) {
  return TransferCarFiles(oldBase, newBase, dir, dir);
}

bool HasUnpackedFiles(std::string_view base, std::string_view dir) {
  const std::string shapeHead = "ST" + std::string(base) + ".";
  if (AnyNameContains(WithHead(FindFiles(Join(dir, shapeHead + "*"), Selection::kFiles), shapeHead),
                      ".3SH")) {
    return true;
  }
  // "STD?" finds both the STDA and the STDB files.
  const std::string pictureHead = "STD?" + std::string(base) + ".";
  return AnyNameContains(
      WithHead(FindFiles(Join(dir, pictureHead + "*"), Selection::kFiles), pictureHead, 3), ".VSH");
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
  const FileSearch listing = SearchFiles(Join(dir, "*"), Selection::kFiles);
  const std::unordered_set<std::string> unpacked = UnpackedBases(listing.entries);
  std::vector<UnreadableCarFile> unreadable;
  bool matched = false;
  int code = kSearchNoMoreFiles;

  for (const FoundEntry& entry : listing.entries) {
    if (!IsResourceFileName(entry.name)) continue;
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
  if (!listing.folderFound) return kSearchPathNotFound;
  if (!matched) return kSearchFileNotFound;
  return code;
}

}  // namespace wb
