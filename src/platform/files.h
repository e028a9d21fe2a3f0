// The file layer: paths from the settings ("\" separators, used as plain prefixes) mapped
// to the host, case-insensitive wildcard search, whole-file reads, safe writes, copies,
// deletes, folders and folder locks. Every operation goes through the installed FileSystem
// (platform/file_system.h) so that tests can inject faults.
//
// Names are matched regardless of case, as on the file systems the car files come from: an
// existing file is found under any spelling of its name, a file that is written replaces the
// existing file of that name whatever its spelling, and a new file gets its name in capitals
// (a path the user typed on the command line is written exactly as given: NewFileName).
//
// Only regular files are read, written or copied: a FIFO, a device or a folder in a file's
// place is reported as "not a regular file", never opened (so nothing waits on it).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace wb {

// "\" (and "/") to the host separator.
std::string HostPath(std::string_view programPath);
// The program's folder prefix ("..\garage\", as the settings hold it) for a folder the host
// names, as on the command line; nothing when a program path cannot name it: a name holding
// "\", which the program's paths take for a separator.
std::optional<std::string> ProgramFolderOfHostPath(std::string_view hostPath);
// A program folder prefix as an absolute host path without "." or ".." parts, ending in the
// separator, for messages that say where the program looked.
std::string AbsoluteHostFolder(std::string_view folderPrefix);

// "?" matches one character, "*" any run; letters match regardless of case.
bool WildcardMatch(std::string_view pattern, std::string_view name);
// The same name regardless of the case of its letters.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
// The character in capitals when it is an ASCII letter: names are compared by this.
inline char UpperAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Orders names as every listing does: case-insensitively, ties broken by the exact bytes.
bool NameLess(std::string_view a, std::string_view b);

enum class Selection { kFiles, kFilesAndFolders };

struct FoundEntry {
  std::string name;  // as stored on disk
  bool isFolder = false;
  EntryKind kind = EntryKind::kFile;
};

// The result codes a directory search ends with.
inline constexpr int kSearchFound = 0;
inline constexpr int kSearchFileNotFound = 2;  // the folder exists, nothing matched
inline constexpr int kSearchPathNotFound = 3;  // the folder does not exist
inline constexpr int kSearchNoMoreFiles = 18;  // every match has been taken

struct FileSearch {
  std::vector<FoundEntry> entries;
  bool folderFound = true;
  // The code after the last entry was taken: 18 after matches, 2 when nothing matched,
  // 3 when the folder does not exist.
  int FinalCode() const;
};

// Every entry of the folder named by a program prefix ("" is the current folder, otherwise
// it ends in "\"), of any kind, sorted by NameLess: the one listing that searches and set
// lookups answer from. Names starting with "." are left out unless includeHidden. Nothing
// when the folder cannot be listed.
std::optional<std::vector<FoundEntry>> ListFolderEntries(std::string_view folderPrefix,
                                                         bool includeHidden = false);

// Lists the folder named by a program prefix, handing sink the entries it wants (names
// starting with "." only when includeHidden), unsorted; false when it cannot be listed.
bool ListFolderTo(std::string_view folderPrefix, bool includeHidden, EntrySink& sink);

// Watches the folder named by a program prefix, as a listing of it would find it, so that a
// listing taken after this can be known to be still what the folder holds. A handle, or -1
// when the host cannot tell (FileSystem::WatchFolder).
int WatchFolder(std::string_view folderPrefix);
// Whether the prefix may name another folder now than when the watch began, or anything in
// that folder may have changed since (true for -1).
bool FolderMayHaveChanged(int watch, std::string_view folderPrefix);
void Unwatch(int watch);

// Two sinks served by one listing: each is handed the entries it wants, as it wants them.
class EntrySinkPair final : public EntrySink {
 public:
  EntrySinkPair(EntrySink& first, EntrySink& second) : first_(first), second_(second) {}
  bool Wants(std::string_view name) const override;
  void Take(std::string_view name, EntryKind kind) override;
  bool WantsInfo(std::string_view name) const override;
  void TakeWithInfo(std::string_view name, const EntryInfo& info) override;

 private:
  // Which of the two want the name a listing asked about last: it asks Wants first and then
  // hands over that very name, so each sink is asked once per name.
  struct Wanted {
    bool first = false;
    bool second = false;
  };
  Wanted WantedBy(std::string_view name) const;
  static void Hand(EntrySink& sink, std::string_view name, const EntryInfo& info);
  EntrySink& first_;
  EntrySink& second_;
  mutable std::string_view asked_;
  mutable Wanted wanted_;
};

// One command of the program (start-up, or a key of the Garage), during which a folder is
// listed once: while a scope lives, the folders a path is resolved through are remembered
// (the program never removes a folder, and one it makes is forgotten), and a folder that a
// listing is about to show is answered from that listing (ExpectFolder). Scopes nest; the
// outermost one's end forgets everything.
class ListingScope {
 public:
  ListingScope();
  ~ListingScope();
  ListingScope(const ListingScope&) = delete;
  ListingScope& operator=(const ListingScope&) = delete;
};
// Tells apart the outermost scopes: a number of its own for the one that lives, 0 when none.
uint64_t CurrentListingScope();
// The program waits for a key: what the scope's listings showed may be out of date when the
// key comes, so the scope starts again with a number of its own and nothing remembered.
void RenewListingScope();
// Inside a scope: the folder named by a program prefix is about to be resolved. The first of
// its components that is not spelt exactly is then found by the next listing of the folder
// holding it, whatever that listing is for, instead of by a listing of its own.
void ExpectFolder(std::string_view folderPrefix);

// Entries of the folder named by the pattern's prefix whose names match the pattern's last
// component ("CARS\CAR*.RES"), sorted by NameLess: ordinary files, and folders when asked
// for. The folder is listed once.
FileSearch SearchFiles(std::string_view pattern, Selection selection, bool includeHidden = false);
std::vector<FoundEntry> FindFiles(std::string_view pattern, Selection selection,
                                  bool includeHidden = false);

// What went wrong in a file operation, for callers that word their own message.
enum class FileError {
  kNone,
  kNotFound,
  kNotRegular,  // a FIFO, device or folder where a file was expected
  kOpenRead,
  kRead,
  kOpenWrite,  // the file could not be created or opened for writing
  kReadOnly,   // the file has no write permission at all
  kWrite,
  kDiskFull,  // the disk (or the user's quota) is full
  kFinish,    // flush or close of a written file failed
  kReplace,   // the finished temporary file could not be renamed into place
  kSizeMismatch,
  kExists,  // a file that was to be created is there already
  kRemove,
  kMakeFolder,
  kList,         // a folder could not be listed
  kCollision,    // a file of a new car set is there already
  kAmbiguous,    // two files could each be the one meant
  kBusy,         // another program holds the lock
  kNotRestored,  // a write in place failed and the old bytes could not be put back
  kLookUp,       // what a name leads to could not be looked at (other than its absence)
  kNotSynced,    // a new file is in place, but its folder could not be synced to the disk
  kStopped,      // a copy stopped between two blocks, for a signal that ends the program
  kOther,
};

// Failures a file operation reports; the text is fit for a message box, and the reason is the
// system's own ("Permission denied"), where it gave one.
struct FileStatus {
  bool ok = true;
  std::string message;
  FileError error = FileError::kNone;
  std::string reason;
  explicit operator bool() const { return ok; }
  static FileStatus Ok() { return {}; }
  static FileStatus Failed(std::string text) {
    return {false, std::move(text), FileError::kOther, {}};
  }
  static FileStatus Failed(FileError error, std::string text) {
    return {false, std::move(text), error, {}};
  }
  FileStatus&& Because(std::string why) && {
    reason = std::move(why);
    return std::move(*this);
  }
};

// The whole file, or nothing when it cannot be opened or read (why says what failed). At
// most maxBytes are read; `truncated` tells whether more followed. The file is read up to
// the size it has when opened, in one read where the host gives it all at once.
struct FileBytes {
  std::vector<uint8_t> bytes;
  bool truncated = false;
  EntryInfo info;  // what the file was as it was read (size, time)
};
// How the file to read was found: by any path (asked before it is opened, so that a device is
// never opened), or under its exact name by a listing that has just shown it to be a regular
// file.
enum class FoundBy { kPath, kListing };
std::optional<FileBytes> ReadWholeFile(std::string_view path, std::size_t maxBytes,
                                       FileStatus* why = nullptr, FoundBy foundBy = FoundBy::kPath);

// What an existing entry is (links followed), found under any spelling.
std::optional<EntryInfo> EntryDetails(std::string_view path);
// The same for the entry of exactly that last component (its folder found under any
// spelling): no other spelling of the name is looked for.
std::optional<EntryInfo> ExactEntryDetails(std::string_view path);

// A file's contents at one moment, to tell later whether something else changed it.
struct FileStamp {
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  uint64_t hash = 0;
  bool operator==(const FileStamp&) const = default;
};
// FNV-1a over the bytes: enough to notice a change, not meant against tampering.
uint64_t ContentHash(std::span<const uint8_t> bytes);
// The stamp of the file as it is now (read up to maxBytes); nothing when it cannot be read.
std::optional<FileStamp> StampOf(std::string_view path, std::size_t maxBytes);

// Replaces the contents of path, or creates it, keeping what makes the file the user's:
// - the new bytes go into a temporary file beside the file (a unique hidden name, created
//   exclusively, never through a link), flushed and renamed over it, so that the old file
//   stays whole until the new one is complete;
// - the file's permission bits (and owner, where that can be kept) carry over;
// - a symbolic link is written through: its target gets the new bytes and the link stays;
//   the temporary file stays beside the link, where the start-up clean-up looks;
// - a file with more than one hard link, in a folder that takes no new file, or reached
//   through a link to another disk, is written in place and read back; on a failure its old
//   bytes are put back. Where its folder takes one, a journal of the old bytes is kept beside
//   it first (platform/write_journal.h), so that a kill or a power cut cannot leave it half
//   written: the next start (RemoveStaleTemporaryFiles) puts the old bytes back;
// - the folder is synced after the final rename (a failed sync does not fail the write).
// A file without any write permission is not replaced ("X is read-only."), and a FIFO,
// device or folder of that name is refused; nor is anything written when what the name
// leads to cannot be looked at for any reason but its absence (kLookUp). On any failure the
// old file is left as it was and no temporary file stays behind.
// A file that does not exist yet gets its name in capitals, as the program names car files.
// A file the user named on the command line is written exactly as given instead, its folder
// and its name: an existing file of another spelling is neither replaced nor taken for it.
enum class NewFileName { kCapitals, kExactly };
FileStatus WriteWholeFile(std::string_view path, std::span<const uint8_t> bytes,
                          NewFileName naming = NewFileName::kCapitals);

// Makes the file at path afresh, whatever has its name: the bytes go into a new temporary
// file in the folder (private to the user, created exclusively, never through a link),
// flushed and renamed to exactly that name, so that nothing is ever written through a link,
// into another name of a hard-linked file or into a half-written file. A link of that name
// is replaced as a whole (its target is untouched); a FIFO, device or folder is refused.
// The folder is then synced where it can be.
FileStatus ReplaceWithNewFile(std::string_view path, std::span<const uint8_t> bytes);
// The same for a name nobody has (kExists otherwise), the folder synced before it returns
// (kNotSynced, with the new file removed again, when it cannot be).
FileStatus CreateNewFile(std::string_view path, std::span<const uint8_t> bytes);

// A copy of a regular file, written under a temporary name in the destination's folder and
// put in place only by Commit, which never replaces an existing entry. Until then no
// listing shows it; dropped uncommitted, its temporary file goes.
enum class Destination { kSearch, kFoundFree };
class StagedCopy {
 public:
  StagedCopy() = default;
  StagedCopy(StagedCopy&& other) noexcept;
  StagedCopy& operator=(StagedCopy&& other) noexcept;
  StagedCopy(const StagedCopy&) = delete;
  StagedCopy& operator=(const StagedCopy&) = delete;
  ~StagedCopy();

  // Copies source into the temporary file, a stretch of data at a time so that the holes of a
  // sparse file stay holes, checks that it holds every byte, and gives it the source's
  // permission bits. A stop signal (SIGTERM, SIGHUP) ends the copy between two blocks
  // (kStopped). The destination's spelling on disk is searched for, unless
  // the caller has just found that no entry has its name in any spelling (it then gets its
  // name in capitals); Commit still never replaces anything.
  FileStatus Stage(std::string_view source, std::string_view destination,
                   Destination destinationKnown = Destination::kSearch);
  // Renames the temporary file to the destination's name; kExists when something has it.
  FileStatus Commit();
  // Removes the committed file again (a later file of its set failed).
  FileStatus Withdraw();
  const std::string& DestinationName() const { return name_; }

 private:
  void Discard();
  std::string name_;       // the destination's last component
  std::string temporary_;  // host path of the temporary file
  std::string target_;     // host path of the destination
  bool committed_ = false;
};

// True when both files can be read whole and hold the same bytes.
bool SameContents(std::string_view first, std::string_view second);

// Makes the names in the folder as they are now survive a power cut (the new names of copies
// just committed, or the names of files just deleted); false when the disk did not confirm it.
bool SyncFolder(std::string_view folderPrefix);

// Copies source to a new file destination (see StagedCopy); refuses an existing destination.
FileStatus CopyFileContents(std::string_view source, std::string_view destination);
FileStatus RemoveFile(std::string_view path);
// Makes one folder (a trailing separator is allowed). Fails when the name is empty or an
// entry of that name exists in any spelling.
FileStatus MakeFolder(std::string_view path);
bool PathExists(std::string_view path);
bool FolderExists(std::string_view path);
std::optional<uint64_t> FileSize(std::string_view path);
std::string CurrentDirectory();

// The program's temporary files: "." + the target's name + "." + twelve hexadecimal digits
// + ".TMP". Nothing else is ever taken for one.
bool IsTemporaryFileName(std::string_view name);
// One of them for a file of exactly that name.
bool IsTemporaryFileOf(std::string_view name, std::string_view target);
// Clears up after the writes in the folder that never finished (the program was killed, or
// the power cut): a write in place that was cut off gets its file's old bytes back from its
// journal (see WriteWholeFile), and the temporary files go; only regular files of exactly
// that naming, never a link, are read or removed. Gives the number of temporary files removed.
int RemoveStaleTemporaryFiles(std::string_view folderPrefix);
// The same, the listing also handing `alongside` what it wants of the folder's entries (names
// starting with "." included); listed tells whether the folder could be listed.
int RemoveStaleTemporaryFiles(std::string_view folderPrefix, EntrySink& alongside, bool& listed);
// The same for one file only, by the name it is written by: its cut-off write in place, if
// there was one, is put right.
void FinishCutOffWrite(std::string_view path);

// An advisory lock on a folder, held while the object lives.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // kBusy when another program holds the folder; ok otherwise, also when the folder's file
  // system has no locks (nothing can be done about that but go on).
  FileStatus Acquire(std::string_view folderPrefix);
  void Release();
  bool Held() const { return handle_ >= 0; }

 private:
  int handle_ = -1;
  FileSystem* fs_ = nullptr;  // the one that gave the handle
};

// The host path of an existing entry: the exact spelling when it exists, otherwise each
// component matched regardless of case. Nothing when there is no such entry.
std::optional<std::string> ResolveExisting(std::string_view programPath);

// The last component of a program path ("CARS\CAR1234.RES" gives "CAR1234.RES").
std::string_view LastComponent(std::string_view programPath);
// What comes before it, the separator included ("CARS\" of "CARS\CAR1234.RES"; "" for a
// bare name): the folder prefix the file is in.
std::string_view FolderPrefixOf(std::string_view programPath);

}  // namespace wb
