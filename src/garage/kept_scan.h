// What a scan of a car folder keeps for the next one, so that a scan reads again only the
// resource files that changed since: the name and kind of each resource file, whether it was
// readable (and why not), and a digest of the stamp it had when it was read (device, inode,
// size, and modification and status change times in nanoseconds). A stamp that was not two
// seconds old when it was taken is never trusted: a file system with coarse times may show no
// difference for a second change within that time, so such a file is read again at every scan
// until its stamp settles.
//
// A scan that lists the folder itself asks every kept file for its stamp as the listing goes,
// and reads the files that are new or whose stamp differs. Within one command (a
// ListingScope) a listing of the folder taken for another purpose (a set lookup, the removal
// of stale temporary files) gives the scan the folder's names instead: the files that came and
// went, and the program's own changes applied name by name, so that the scan the command ends
// with lists nothing again. It then asks only the files it shows in its rows for their stamps
// (and reads those that changed): what a row shows is never older than the command. A file it
// does not show that another program rewrote in place (so that no name came or went) is looked
// at by the next scan that lists the folder itself; whatever a command does with a car file
// (open, copy, move) reads it from the disk, never from here.
//
// Where the host can watch the folder, the watch begins before each listing, and the listing
// keeps every name of a car set (shape files too). A later command's set lookup then takes
// those names instead of listing the folder again, as long as no name came, went or was
// renamed in the folder since the listing began (by the program itself or by any other) and
// no name there leads elsewhere; the lookup's names then count as that command's listing.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace wb {

class KeptScan final : public EntrySink {
 public:
  enum class State : uint8_t { kUnread, kGood, kUnreadable };
  static constexpr std::size_t kNameLength = 11;  // "CAR" + base + ".RES"

  // One resource file, in a fixed-size record: a folder of 20,000 cars keeps 20,000 of them.
  struct Record {
    std::array<char, kNameLength> name;
    uint8_t kind : 2;
    uint8_t state : 2;
    uint8_t seen : 1;  // by the listing under way
    // The digest of the stamp the file was read with, in two halves so that a record needs no
    // 8-byte alignment; 0 when the stamp is not to be trusted.
    uint32_t stampLow;
    uint32_t stampHigh;

    std::string_view Name() const { return {name.data(), name.size()}; }
    EntryKind Kind() const { return static_cast<EntryKind>(kind); }
    State GetState() const { return static_cast<State>(state); }
    uint64_t Stamp() const { return (uint64_t{stampHigh} << 32) | stampLow; }
    void SetStamp(uint64_t stamp);
  };

  // What a listing tells of the files kept: only which names are there, or their stamps too.
  enum class Validation { kNames, kStamps };
  // A listing of dir begins: the records are validated by what it hands over.
  void BeginListing(std::string_view dir, Validation validation = Validation::kStamps);
  // The listing has ended (listed false: the folder could not be listed).
  void EndListing(bool listed);
  // Listed, and validated, in the current scope: the scan needs no listing of its own.
  bool Fresh(std::string_view dir) const;
  bool Listed() const { return listed_; }
  const std::string& Dir() const { return dir_; }
  // The program changed, made or removed the file of exactly this name in the folder; a
  // scan in the same scope looks at it again (only while the kept scan is fresh).
  void NoteOwnChange(std::string_view name);
  // Looks at the names noted since the listing: records added, removed, or to be read again.
  void ApplyOwnChanges();

  // The records in NameLess order.
  std::deque<Record>& Records() { return records_; }
  // The set of the base (any case) has unpacked shape files.
  bool Unpacked(std::string_view base) const;
  // The record's file has changed since it was read (asked now, under its exact name).
  bool ChangedSinceRead(const Record& record) const;
  // The stamp digest to keep for a file read with this stamp at the moment nowNs (the
  // listing's moment when it was validated instead): 0 unless both its times are settled.
  static uint64_t StampDigest(const EntryInfo& info, int64_t nowNs);
  int64_t ListingMoment() const { return now_; }

  // Why a record's file was unreadable, as its last read said.
  const std::string& Message(const Record& record) const;
  void SetMessage(const Record& record, std::string message);
  // Hands sink the names of the car sets the listing kept, as a listing of dir would now,
  // and counts as a listing of it in the current scope (names only); false, handing nothing,
  // unless the folder is watched and nothing in it changed since that listing began.
  bool ReplayUnchanged(std::string_view dir, EntrySink& sink);

  // The long name of a readable record shown in a row by the previous scan, if it was.
  const std::string* ShownLongName(const Record& record) const;
  // The rows this scan shows, for the next one.
  void SetShownRows(std::vector<std::pair<std::string, std::string>> rows);

  bool Wants(std::string_view name) const override;
  void Take(std::string_view name, EntryKind kind) override;
  bool WantsInfo(std::string_view name) const override;
  void TakeWithInfo(std::string_view name, const EntryInfo& info) override;

  void Forget();

 private:
  using Base = std::array<char, 4>;
  // The name of a file of a car set other than its resource file, as the listing showed it.
  struct SetName {
    std::array<char, 12> name;
    uint8_t size : 4;
    uint8_t kind : 2;
    std::string_view Name() const { return {name.data(), size}; }
  };
  void KeepSetName(std::string_view name, EntryKind kind);
  static Base UpperBase(std::string_view base);
  void AddRecord(std::string_view name, EntryKind kind);
  void AddUnpacked(std::string_view name);
  Record* Find(std::string_view name);
  std::size_t IndexOf(std::string_view name) const;  // among the sorted records; or their count

  std::string dir_;
  bool listed_ = false;
  uint64_t freshScope_ = 0;
  int64_t now_ = 0;
  // Sorted by NameLess, but for those a listing is adding at the end. A deque never moves
  // what it holds as it grows, so that a big folder's records are never held twice.
  std::deque<Record> records_;
  std::size_t sorted_ = 0;  // the records before this one are sorted
  Validation validation_ = Validation::kStamps;
  // The latest resource name looked up, and where it was, for the listing's next question.
  mutable std::array<char, kNameLength> asked_{};
  mutable std::size_t askedIndex_ = 0;
  std::vector<std::pair<Base, std::string>> unpacked_;         // by base, with the file's name
  std::vector<std::pair<std::string, std::string>> messages_;  // name, why unreadable
  std::vector<std::pair<std::string, std::string>> shown_;     // name, long name
  std::vector<std::string> ownChanges_;
  int watch_ = -1;                // of the folder, from before the latest listing began
  std::deque<SetName> setNames_;  // kept while the folder is watched
};

// The kept scans of the cars list and of the spare list.
KeptScan& KeptCarsScan();
KeptScan& KeptSparesScan();
// The kept scan that a listing of dir in the current scope should validate, if any.
KeptScan* KeptScanToValidate(std::string_view dir);
// Tells the kept scans of dir that the program changed the file of that name there.
void NoteOwnChange(std::string_view dir, std::string_view name);
void ForgetKeptScans();

}  // namespace wb
