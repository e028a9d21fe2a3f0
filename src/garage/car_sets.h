// Car file sets: a car is its resource file "CAR" + base + ".RES" plus up to three shape
// files ("ST", "STDA", "STDB" + base, packed or unpacked). Here are the lists the Garage
// draws (the cars directory, one page of the current spare location, its folders), the
// directory scans that fill them, and the set operations behind the Garage's commands.
//
// Directories are plain prefixes from the settings ("" or ending in "\"); names are formed
// by appending to them. Lists keep the search order (names sorted regardless of case).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace wb {

inline constexpr int kListRows = 42;       // rows of either pane
inline constexpr int kMaxSpareCars = 512;  // spare cars counted by one scan
inline constexpr int kMaxFolders = 41;     // folders listed in a spare location
inline constexpr int kPlayableCars = 32;   // cars the game plays

// The shape file kinds, in the order every set operation takes them.
inline constexpr std::array<std::string_view, 3> kShapePrefixes = {"ST", "STDA", "STDB"};
// The extensions a shape file has, packed before unpacked.
inline constexpr std::array<std::string_view, 4> kShapeExtensions = {".P3S", ".PVS", ".3SH",
                                                                     ".VSH"};

struct CarEntry {
  std::string base;           // four characters, in capitals
  std::string longName;       // the long scoreboard name read from the resource file
  bool modifiedMark = false;  // the set has unpacked shape files
};

// CarList and SpareList. Rows are numbered from 1 as on the screen; entries beyond count
// keep what an earlier scan left there.
struct CarListing {
  std::array<CarEntry, kListRows> entries;
  int16_t count = 0;
  int32_t total = 0;  // resource files counted (the cars directory's is not limited)
  const CarEntry& Row(int row) const;
};

struct FolderListing {
  std::array<std::string, kMaxFolders> names;
  int16_t count = 0;
  const std::string& Row(int row) const;
};

// A resource file that a scan passed over because it failed a check.
struct UnreadableCarFile {
  std::string dir;      // the scanned prefix
  std::string name;     // the file name as on disk
  std::string message;  // the check that failed
  bool reported = false;
};

struct GarageState {
  CarListing carList;
  CarListing spareList;
  FolderListing folderList;
  std::string spareLocation;
  uint16_t sparePage = 0;
  // The CarList row of the car open for editing.
  int16_t currentCarIndex = 0;
  // Files the latest scan of each directory could not read.
  std::vector<UnreadableCarFile> unreadableFiles;
  // The cars directory as the latest scan found it missing, until that is reported.
  std::optional<std::string> missingCarsFolder;
  bool missingCarsFolderReported = false;
};

GarageState& GarageData();
void ResetGarageState();

inline CarListing& CarList() {
  return GarageData().carList;
}
inline CarListing& SpareList() {
  return GarageData().spareList;
}
inline FolderListing& FolderList() {
  return GarageData().folderList;
}
inline std::string& SpareLocation() {
  return GarageData().spareLocation;
}
inline uint16_t& SparePage() {
  return GarageData().sparePage;
}
inline int16_t& CurrentCarIndex() {
  return GarageData().currentCarIndex;
}

// The unreadable files not yet shown to the user (each is returned once, until a later scan
// finds it failing in a different way), marked as reported.
std::vector<UnreadableCarFile> TakeUnreportedCarFiles();

// The message for a cars directory the latest scan found missing, once (empty when none).
std::string TakeMissingCarsFolderReport();

// How a directory prefix is named in messages: as given, or "the current folder" for "".
std::string FolderText(std::string_view dir);
// "CAR" + base + ".RES".
std::string ResourceFileName(std::string_view base);

// Why an entry named like a car file is not one, when it is no regular file, as it is now
// (links followed): "A folder, not a car file", "A FIFO, not a car file", "A device, ...",
// "A socket, ...", "A link that leads nowhere", or "Not a regular file" when the host does
// not tell (or the entry has gone).
std::string NotACarFileText(const std::optional<EntryInfo>& info);

// Exactly four characters, each a letter A-Z or a-z or a digit.
bool IsValidBaseName(std::string_view s);
// A name a scan takes for a car: "CAR" + four characters + ".RES" in any case, the four holding
// no path separator.
bool IsResourceFileName(std::string_view name);
// A shape file's name: "ST" + four characters, or "STDA" or "STDB" + four characters, then
// one of kShapeExtensions, in any letter case.
bool IsShapeFileName(std::string_view name);
// The base of a name a car set may hold: "CAR" + base + ".RES", or a shape prefix + base + a
// shape extension, in any letter case; nothing for any other name.
std::optional<std::string_view> CarSetBaseOf(std::string_view name);

// True when dir holds the ordinary file "CAR" + base + ".RES" (any spelling of the name).
bool CarExists(std::string_view base, std::string_view dir);

// The files of one car in one folder, found from one listing of it. A set is its resource
// file and at most one file of each shape kind: exactly prefix + base + one of the shape
// extensions, in any letter case. Other names that start the same way (a backup
// "STB1B2.BAK", "STB1B2.P3S.OLD") are not part of it and never touched.
struct CarFileSet {
  std::string dir;
  std::string base;
  std::vector<FoundEntry> resource;               // "CAR" + base + ".RES"
  std::array<std::vector<FoundEntry>, 3> shapes;  // by kind, as kShapePrefixes
  // Every name on disk that the new set of this base would take or join, for collisions.
  std::vector<std::string> AllNames() const;
};
// Nothing when the folder cannot be listed.
std::optional<CarFileSet> LookUpCarFileSet(std::string_view base, std::string_view dir);
// Every set of a folder that has a file there, by its base in capitals, from one listing of it.
std::optional<std::map<std::string, CarFileSet>> LookUpAllCarFileSets(std::string_view dir);
// The prefixes of kShapePrefixes of which the set has no regular file, in that order.
std::vector<std::string_view> MissingShapePrefixes(const CarFileSet& set);
// The names a prefix's file may have, for messages: "STDAKITE.PVS or .VSH".
std::string ExpectedShapeNames(std::string_view prefix, std::string_view base);
// The sets of two bases of one folder, from one listing of it.
std::optional<std::array<CarFileSet, 2>> LookUpCarFileSets(std::string_view firstBase,
                                                           std::string_view secondBase,
                                                           std::string_view dir);

// Ok unless dir holds the resource file of base under two spellings (carjagu.res and
// CarJagu.Res): then neither is the car's, and kAmbiguous names both, as for two shape files
// of one kind. Ok as well when the folder cannot be listed: the read or write that follows
// finds out for itself.
FileStatus CheckSingleResourceFile(std::string_view base, std::string_view dir);
// The same, for a set already looked up.
FileStatus CheckSingleResourceFile(const CarFileSet& set);

// The name prefix + newBase + extension of the set's file of that kind. Shows "Error: Get
// Car File Name" with the search's code when there is none; gives nothing, without a
// guess, when there are two (packed and unpacked both present).
std::optional<std::string> GetCarFileName(std::string_view prefix, std::string_view base,
                                          std::string_view dir, std::string_view newBase);

// One file; a copy that cannot finish leaves no partial file, and never replaces one.
FileStatus CopyFile(std::string_view source, std::string_view destination);
FileStatus DeleteFile(std::string_view name);

// Copies the set of srcBase in srcDir to dstDir under dstBase. Nothing is written unless the
// set is whole and unambiguous (each kind one regular file) and no file of the new set is
// at the destination in any spelling (kCollision); a folder that cannot be listed refuses
// (kList). Every file is copied to a temporary file first; the shape files are put in place
// and then the resource file, so that a listed car always has its whole set. A failure
// removes what was put in place.
FileStatus CopyCarFiles(std::string_view srcBase, std::string_view dstBase, std::string_view srcDir,
                        std::string_view dstDir);
// Deletes the shape files and then the resource file, so that a car whose delete stops is
// still listed; the message of a delete that stops says which files are left, and where.
FileStatus DeleteCarFiles(std::string_view base, std::string_view dir);

// Copies the set, checks that every copy has its source's size, and only then deletes the
// old set (its shape files, then its resource file). When the copy cannot finish or a size
// differs, the new files are removed and the old set is left whole; a delete that stops
// says which files are left, and where.
FileStatus MoveCarFiles(std::string_view base, std::string_view srcDir, std::string_view dstDir);
FileStatus RenameCarFiles(std::string_view oldBase, std::string_view newBase, std::string_view dir);

// True when the set has an unpacked "ST" file (".3SH") or "STDA"/"STDB" file (".VSH").
bool HasUnpackedFiles(std::string_view base, std::string_view dir);

// Fills FolderList with up to 41 folders of dir; returns the search's final code (3 when
// dir does not exist).
int ListSpareFolders(std::string_view dir);

// Which list a scan fills. The spare pane names its list: its location may be spelt exactly
// like the cars directory (a sub-folder of the spares chosen as the cars directory), and its
// rows must still come from that location's scan.
enum class ScanTarget { kByDirectory, kSpareList };

// Fills CarList (dir equal to carsDir, unless the target is the spare list) or the current
// page of SpareList from one listing of dir, loading every resource file to read its long
// name. Files that fail a check, and FIFOs or devices named like resource files, are passed
// over and kept in unreadableFiles. Returns the search's final code.
int ScanCarDirectory(std::string_view dir, ScanTarget target = ScanTarget::kByDirectory);

}  // namespace wb
