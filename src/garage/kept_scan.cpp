/*
 * Keeps what one folder's listing found, so that a later scan can tell which car files need
 * reading again. BeginListing clears the seen marks and starts a watch, Take and TakeWithInfo
 * record the names, and EndListing drops the names not seen and sorts the rest. After that,
 * ReplayUnchanged can hand the same names to a sink without listing the folder, and
 * ApplyOwnChanges patches in the changes the program noted itself. Lookups rest on the first
 * sorted_ records being in name order; names new to a running listing lie behind them. The cars
 * folder and the spare location have one shared scan each.
 */
#include "garage/kept_scan.h"

#include <algorithm>
#include <cstring>

#include "garage/car_sets.h"

namespace wb {
namespace {

// Two seconds: the coarsest time stamps of the file systems car folders live on.
constexpr int64_t kSettleNs = 2'000'000'000;

// "ST" + base + ".3SH", and "STDA" or "STDB" + base + ".VSH": the shape files of an unpacked
// set.
std::optional<std::string_view> UnpackedBaseOf(std::string_view name) {
  // The length picks the extension: "STABCD.3SH" has 10 characters, "STDAABCD.VSH" has 12.
  const std::string_view unpacked = name.size() == 10 ? ".3SH" : ".VSH";
  if (!IsShapeFileName(name) || !SameNameIgnoringCase(name.substr(name.size() - 4), unpacked)) {
    return std::nullopt;
  }
  return CarSetBaseOf(name);
}

// NameLess for two resource file names, which all have one length: a scan sorts every name
// of a big folder by it, and a listing looks each name up.
bool ResourceNameLess(const char* a, const char* b) {
  for (std::size_t i = 0; i < KeptScan::kNameLength; ++i) {
    const auto ca = static_cast<unsigned char>(UpperAsciiLetter(a[i]));
    const auto cb = static_cast<unsigned char>(UpperAsciiLetter(b[i]));
    if (ca != cb) return ca < cb;
  }
  // Names that differ only in case tie above; comparing the bytes still gives them a fixed order,
  // so both can be kept and found.
  return std::memcmp(a, b, KeptScan::kNameLength) < 0;
}

bool RecordLess(const KeptScan::Record& a, const KeptScan::Record& b) {
  return ResourceNameLess(a.name.data(), b.name.data());
}

// A linear search, since the messages and shown rows are in no order; the name must match exactly,
// case included.
template <typename Pairs>
auto FindByName(Pairs& pairs, std::string_view name) {
  return std::find_if(pairs.begin(), pairs.end(),
                      [&](const auto& pair) { return pair.first == name; });
}

}  // namespace

void KeptScan::Record::SetStamp(uint64_t stamp) {
  stampLow = static_cast<uint32_t>(stamp);
  stampHigh = static_cast<uint32_t>(stamp >> 32);
}

uint64_t KeptScan::StampDigest(const EntryInfo& info, int64_t nowNs) {
  // 0 stands for a stamp that proves nothing: on a coarse clock a second write so soon could leave
  // the same time. With now at 11 s the limit is 9 s, so a file written at 10 s gets 0; asked
  // again at 13 s it gets a digest.
  if (info.modifiedNs > nowNs - kSettleNs || info.changedNs > nowNs - kSettleNs) return 0;
  // FNV-1a over the fields: enough to tell one stamp from another.
  uint64_t digest = 14695981039346656037ull;
  for (const uint64_t field :
       {info.device, info.inode, info.size, static_cast<uint64_t>(info.modifiedNs),
        static_cast<uint64_t>(info.changedNs), static_cast<uint64_t>(info.kind)}) {
    for (int byte = 0; byte < 8; ++byte) {
      digest ^= (field >> (8 * byte)) & 0xFF;
      digest *= 1099511628211ull;
    }
  }
  // A digest that happens to be 0 becomes 1, because callers take 0 as changed.
  return digest == 0 ? 1 : digest;
}

// The base must have at least as many characters as Base holds; the loop does not check.
KeptScan::Base KeptScan::UpperBase(std::string_view base) {
  Base upper{};
  for (std::size_t i = 0; i < upper.size(); ++i) upper[i] = UpperAsciiLetter(base[i]);
  return upper;
}

void KeptScan::Forget() {
  // The watch ends first, because the assignment overwrites its handle.
  Unwatch(watch_);
  *this = KeptScan();
}

void KeptScan::BeginListing(std::string_view dir, Validation validation) {
  validation_ = validation;
  asked_[0] = '\0';
  // For the same folder the records stay, with their stamps and read states; another folder's
  // records would be of no use here.
  if (dir_ != dir) {
    Forget();
    dir_ = std::string(dir);
  }
  for (Record& record : records_) record.seen = 0;
  // Records added from now on lie past this mark until EndListing sorts them in.
  sorted_ = records_.size();
  unpacked_.clear();
  ownChanges_.clear();
  freshScope_ = 0;
  // Before the listing, so that whatever changes while it runs is seen.
  Unwatch(watch_);
  watch_ = WatchFolder(dir);
  setNames_.clear();
  // One time serves the whole listing. It is taken before any entry arrives, so a file written
  // while the listing runs is too recent for a stamp.
  now_ = CurrentFileSystem().NowNs();
}

void KeptScan::EndListing(bool listed) {
  listed_ = listed;
  if (!listed) {
    // Copied because Forget clears dir_; only the folder's name outlives a failed listing.
    const std::string dir = dir_;
    Forget();
    dir_ = dir;
    return;
  }
  const std::size_t before = records_.size();
  // With 5 known records and 2 new ones, sorted_ is 5 and before is 7. Erasing keeps the order, so
  // only additions call for a sort.
  const bool added = sorted_ < before;
  std::erase_if(records_, [](const Record& record) { return record.seen == 0; });
  if (added) std::sort(records_.begin(), records_.end(), RecordLess);
  sorted_ = records_.size();
  if (records_.size() != before || added) {
    std::erase_if(messages_, [&](const auto& message) { return !Find(message.first); });
  }
  std::sort(unpacked_.begin(), unpacked_.end());
  asked_[0] = '\0';
  freshScope_ = CurrentListingScope();
}

// Scope 0 means no scope is open, so a scan is never fresh outside one, nor in a later scope than
// the one it was listed or replayed in.
bool KeptScan::Fresh(std::string_view dir) const {
  return freshScope_ != 0 && freshScope_ == CurrentListingScope() && dir_ == dir;
}

// Returns sorted_ for a name that is not there. The last answer is remembered, as WantsInfo and
// the Take that follows ask for the same name; whatever moves records must clear asked_.
std::size_t KeptScan::IndexOf(std::string_view name) const {
  const std::string_view asked(asked_.data(), asked_.size());
  if (asked.front() != '\0' && asked == name) return askedIndex_;
  // ResourceNameLess reads kNameLength characters of both names, so another length must not reach
  // it.
  if (name.size() != kNameLength) return sorted_;
  const auto end = records_.begin() + static_cast<std::ptrdiff_t>(sorted_);
  const auto at =
      std::lower_bound(records_.begin(), end, name, [](const Record& r, std::string_view n) {
        return ResourceNameLess(r.name.data(), n.data());
      });
  askedIndex_ =
      at == end || at->Name() != name ? sorted_ : static_cast<std::size_t>(at - records_.begin());
  std::copy(name.begin(), name.end(), asked_.begin());
  return askedIndex_;
}

// The pointer holds only until records_ grows, shrinks or is sorted.
KeptScan::Record* KeptScan::Find(std::string_view name) {
  const std::size_t at = IndexOf(name);
  return at == sorted_ ? nullptr : &records_[at];
}

bool KeptScan::Wants(std::string_view name) const {
  // Most names of a big folder are shape files: "CAR" and "ST" tell them apart at once.
  if (name.size() < kNameLength - 1 || name.size() > kNameLength + 1) return false;
  const char first = UpperAsciiLetter(name.front());
  if (first == 'C') return IsResourceFileName(name);
  if (first != 'S') return false;
  // The packed shape files only for a replay of the listing.
  return watch_ >= 0 ? IsShapeFileName(name) : UnpackedBaseOf(name).has_value();
}

// The name must have passed Wants: its length has to fit both the name array and the four bits
// kept of the size.
void KeptScan::KeepSetName(std::string_view name, EntryKind kind) {
  SetName kept{};
  std::copy(name.begin(), name.end(), kept.name.begin());
  kept.size = static_cast<uint8_t>(name.size()) & 0xF;
  kept.kind = static_cast<uint8_t>(kind) & 3;
  setNames_.push_back(kept);
}

void KeptScan::AddRecord(std::string_view name, EntryKind kind) {
  Record record{};
  std::copy(name.begin(), name.end(), record.name.begin());
  record.kind = static_cast<uint8_t>(kind);
  record.state = static_cast<uint8_t>(State::kUnread);
  record.seen = 1;
  // Stamp 0 counts as changed, so the record cannot pass for unchanged before a real stamp is set.
  record.SetStamp(0);
  records_.push_back(record);
}

// Only for names UnpackedBaseOf accepts, as its result is used unchecked. The base comes first in
// the pair so that sorting groups by it, and every file has its own entry: removing one shape file
// leaves the set unpacked while another remains.
void KeptScan::AddUnpacked(std::string_view name) {
  unpacked_.emplace_back(UpperBase(*UnpackedBaseOf(name)), std::string(name));
}

void KeptScan::Take(std::string_view name, EntryKind kind) {
  if (!IsResourceFileName(name)) {
    if (watch_ >= 0) KeepSetName(name, kind);
    // Only a file makes its set unpacked, as the set operations take only files.
    if (kind == EntryKind::kFile && UnpackedBaseOf(name)) AddUnpacked(name);
    return;
  }
  if (Record* record = Find(name)) {
    // Known, and asked only whether it is still there: what it is, the stamp tells later.
    record->seen = 1;
    if (record->Kind() != kind) {
      record->kind = static_cast<uint8_t>(kind);
      record->state = static_cast<uint8_t>(State::kUnread);
    }
    return;
  }
  AddRecord(name, kind);
}

// Leans towards reading again: a file that is gone or too recently written counts as changed. The
// name is appended directly to dir_, which must therefore end with a separator.
bool KeptScan::ChangedSinceRead(const Record& record) const {
  const std::optional<EntryInfo> info = ExactEntryDetails(dir_ + std::string(record.Name()));
  if (!info) return true;
  const uint64_t stamp = StampDigest(*info, CurrentFileSystem().NowNs());
  return stamp == 0 || stamp != record.Stamp();
}

bool KeptScan::WantsInfo(std::string_view name) const {
  // A file that was read before is asked for its stamp; a new one is read anyway, and its
  // stamp taken from the open file.
  return validation_ == Validation::kStamps && sorted_ > 0 && IsResourceFileName(name) &&
         IndexOf(name) != sorted_;
}

void KeptScan::TakeWithInfo(std::string_view name, const EntryInfo& info) {
  Record* record = Find(name);
  if (!record) return Take(name, info.kind);
  record->seen = 1;
  const uint64_t stamp = StampDigest(info, now_);
  // The earlier read stands only if a usable stamp and the kind both match. The new stamp is
  // stored either way, and a stored 0 makes the next check fail too.
  if (stamp == 0 || stamp != record->Stamp() || record->Kind() != info.kind) {
    record->state = static_cast<uint8_t>(State::kUnread);
  }
  record->kind = static_cast<uint8_t>(info.kind);
  record->SetStamp(stamp);
}

void KeptScan::NoteOwnChange(std::string_view name) {
  ownChanges_.emplace_back(name);
}

bool KeptScan::ReplayUnchanged(std::string_view dir, EntrySink& sink) {
  // The program's own changes are changes of names, which the watch sees too.
  if (!listed_ || dir_ != dir || CurrentListingScope() == 0) return false;
  if (FolderMayHaveChanged(watch_, dir)) return false;
  const auto hand = [&](std::string_view name, EntryKind kind) {
    if (!sink.Wants(name)) return;
    if (!sink.WantsInfo(name)) return sink.Take(name, kind);
    EntryInfo info;
    // An entry whose details cannot be had is still handed on, as kOther, instead of being
    // dropped.
    info.kind = EntryKind::kOther;
    sink.TakeWithInfo(name, ExactEntryDetails(dir_ + std::string(name)).value_or(info));
  };
  for (const Record& record : records_) hand(record.Name(), record.Kind());
  for (const SetName& name : setNames_) hand(name.Name(), static_cast<EntryKind>(name.kind));
  ownChanges_.clear();
  validation_ = Validation::kNames;
  // From here Fresh accepts the scan in this scope, just as after a real listing.
  freshScope_ = CurrentListingScope();
  return true;
}

// Brings the kept lists up to date without listing the folder again. Each noted name is looked up
// as it is now, so a name noted twice, say deleted and then written again, ends up in its final
// state.
void KeptScan::ApplyOwnChanges() {
  if (ownChanges_.empty()) return;
  for (const std::string& name : ownChanges_) {
    const std::optional<EntryInfo> info = ExactEntryDetails(dir_ + name);
    if (IsResourceFileName(name)) {
      if (Record* record = Find(name)) {
        if (info) {
          record->seen = 1;
          record->kind = static_cast<uint8_t>(info->kind);
          record->state = static_cast<uint8_t>(State::kUnread);
        } else {
          // Only marked here and erased after the loop, so that the positions of the other records
          // hold for the names still to come.
          record->seen = 0;
        }
      } else if (info) {
        AddRecord(name, info->kind);
        // In its place among the sorted records, so that the next name finds it.
        Record record = records_.back();
        records_.pop_back();
        const auto at = std::lower_bound(records_.begin(), records_.end(), record, RecordLess);
        records_.insert(at, record);
        sorted_ = records_.size();
        // The insertion shifts the records behind it, so the remembered position may be wrong.
        asked_[0] = '\0';
      }
    } else if (UnpackedBaseOf(name)) {
      // Taken out before it is added again, or a rewritten file would be listed twice.
      std::erase_if(unpacked_, [&](const auto& unpacked) { return unpacked.second == name; });
      if (info && info->kind == EntryKind::kFile) AddUnpacked(name);
      std::sort(unpacked_.begin(), unpacked_.end());
    }
  }
  ownChanges_.clear();
  std::erase_if(records_, [](const Record& record) { return record.seen == 0; });
  sorted_ = records_.size();
  asked_[0] = '\0';
}

bool KeptScan::Unpacked(std::string_view base) const {
  const Base upper = UpperBase(base);
  const auto at =
      std::lower_bound(unpacked_.begin(), unpacked_.end(), upper,
                       [](const auto& unpacked, const Base& b) { return unpacked.first < b; });
  return at != unpacked_.end() && at->first == upper;
}

// Without a message this is a shared empty string; otherwise the reference holds only until the
// messages change.
const std::string& KeptScan::Message(const Record& record) const {
  static const std::string kNone;
  const auto at = FindByName(messages_, record.Name());
  return at == messages_.end() ? kNone : at->second;
}

void KeptScan::SetMessage(const Record& record, std::string message) {
  const auto at = FindByName(messages_, record.Name());
  if (at != messages_.end()) {
    at->second = std::move(message);
  } else {
    messages_.emplace_back(std::string(record.Name()), std::move(message));
  }
}

// Null means the file was not among the shown rows, which differs from a shown row with an empty
// long name.
const std::string* KeptScan::ShownLongName(const Record& record) const {
  const auto at = FindByName(shown_, record.Name());
  return at == shown_.end() ? nullptr : &at->second;
}

void KeptScan::SetShownRows(std::vector<std::pair<std::string, std::string>> rows) {
  shown_ = std::move(rows);
}

KeptScan& KeptCarsScan() {
  static KeptScan scan;
  return scan;
}

KeptScan& KeptSparesScan() {
  static KeptScan scan;
  return scan;
}

// The scan may stem from an earlier scope, so its names need checking before use. If both scans
// hold the folder, the cars scan is the one returned.
KeptScan* KeptScanToValidate(std::string_view dir) {
  if (CurrentListingScope() == 0) return nullptr;
  for (KeptScan* scan : {&KeptCarsScan(), &KeptSparesScan()}) {
    if (scan->Listed() && scan->Dir() == dir) return scan;
  }
  return nullptr;
}

void NoteOwnChange(std::string_view dir, std::string_view name) {
  for (KeptScan* scan : {&KeptCarsScan(), &KeptSparesScan()}) {
    // A scan that is not fresh is not told: it has to be listed or replayed in this scope before
    // it counts again.
    if (scan->Fresh(dir)) scan->NoteOwnChange(name);
  }
}

// Drops messages and shown rows along with the records and ends both watches, so the next listings
// start from nothing.
void ForgetKeptScans() {
  KeptCarsScan().Forget();
  KeptSparesScan().Forget();
}

}  // namespace wb
