#include "platform/write_journal.h"

#include <algorithm>
#include <vector>

#include "platform/byte_record.h"
#include "platform/host_paths.h"
#include "platform/write_steps.h"

namespace wb::write_journal {
namespace {

using host_paths::Join;
using host_paths::SplitHost;

constexpr std::string_view kSuffix = ".JOURNAL";
constexpr byte_record::Magic kMagic = {'W', 'B', 'J', 'O', 'U', 'R', 'N', '1'};
constexpr uint64_t kLargestJournal = 2 * write_steps::kLargestReadBack + 64;

struct Contents {
  uint64_t device = 0;
  uint64_t inode = 0;
  std::vector<uint8_t> old;
  std::vector<uint8_t> fresh;
};

std::vector<uint8_t> Encode(const EntryInfo& target, std::span<const uint8_t> old,
                            std::span<const uint8_t> fresh) {
  return byte_record::Writer(kMagic)
      .U64(target.device)
      .U64(target.inode)
      .U64(old.size())
      .U64(fresh.size())
      .Bytes(old)
      .Bytes(fresh)
      .Checked();
}

// Nothing when the journal is not whole: it was cut off before the write began.
std::optional<Contents> Decode(std::span<const uint8_t> bytes) {
  std::optional<byte_record::Reader> reader = byte_record::Reader::Open(bytes, kMagic, true);
  if (!reader) return std::nullopt;
  Contents contents;
  contents.device = reader->U64();
  contents.inode = reader->U64();
  const uint64_t oldSize = reader->U64();
  const uint64_t freshSize = reader->U64();
  const std::span<const uint8_t> old = reader->Bytes(oldSize);
  const std::span<const uint8_t> fresh = reader->Bytes(freshSize);
  if (!reader->Ok() || !reader->Rest().empty()) return std::nullopt;
  contents.old.assign(old.begin(), old.end());
  contents.fresh.assign(fresh.begin(), fresh.end());
  return contents;
}

// Whether the file is still as a write of `fresh` over `old` (or of `old` back over that)
// may leave it when it is cut off: every byte one of the two, or a zero where the file grew
// and the disk had not stored the bytes yet, and a size between the two sizes. Anything
// else was written since by another program, and is left as it is.
bool LooksCutOff(std::span<const uint8_t> now, const Contents& journal) {
  const std::size_t oldSize = journal.old.size();
  const std::size_t freshSize = journal.fresh.size();
  if (now.size() < std::min(oldSize, freshSize) || now.size() > std::max(oldSize, freshSize)) {
    return false;
  }
  for (std::size_t i = 0; i < now.size(); ++i) {
    const bool fresh = i < freshSize && now[i] == journal.fresh[i];
    const bool old = i < oldSize ? now[i] == journal.old[i] : now[i] == 0;
    if (!fresh && !old) return false;
  }
  return true;
}

// The name of the file a journal is for.
std::string FileNameOf(std::string_view journalName) {
  return std::string(journalName.substr(1, journalName.size() - 1 - kSuffix.size()));
}

}  // namespace

bool IsJournalName(std::string_view name) {
  return name.size() > 1 + kSuffix.size() && name.front() == '.' && name.ends_with(kSuffix);
}

std::string JournalNameOf(std::string_view fileName) {
  // Appended in place: GCC 12 takes "." + std::string(...) for an overlapping copy
  // (a false -Wrestrict in Release builds).
  std::string journal;
  journal.reserve(1 + fileName.size() + kSuffix.size());
  journal += '.';
  journal += fileName;
  journal += kSuffix;
  return journal;
}

FileStatus Journal::Begin(FileSystem& fs, const std::string& hostNamed, const EntryInfo& target,
                          std::span<const uint8_t> old, std::span<const uint8_t> fresh,
                          const std::string& name) {
  const host_paths::HostParts parts = SplitHost(hostNamed);
  const std::string path = Join(parts.folder, JournalNameOf(parts.name));
  // Only the user may read the old bytes of the user's file again.
  const FileStatus made = write_steps::MakeFileAfresh(fs, path, Encode(target, old, fresh), 0600,
                                                      write_steps::Replacing::kNothing,
                                                      write_steps::FolderSync::kRequired);
  beginError_ = made ? HostError::kNone : fs.LastError();
  if (made) {
    fs_ = &fs;
    path_ = path;
    return made;
  }
  // A journal the disk may not keep is no journal (it is gone): nor is the write made.
  switch (made.error) {
    case FileError::kExists:
      return FileStatus::Failed(
          FileError::kExists,
          "Could not write " + name + ": " + JournalNameOf(parts.name) + " is in the way.");
    case FileError::kDiskFull:
      return FileStatus::Failed(FileError::kDiskFull, "Disk full writing " + name + ".");
    default:
      // The failure's kind stays, for the caller to tell a folder that takes no new file.
      return FileStatus::Failed(made.error, "Could not keep the old bytes of " + name + ".");
  }
}

void Journal::End() {
  if (fs_ != nullptr) fs_->Remove(path_);
  fs_ = nullptr;
  path_.clear();
}

Replayed Replay(FileSystem& fs, const std::string& hostFolder, std::string_view journalName) {
  const std::string journalPath = Join(hostFolder, journalName);
  // Only a journal the program made is read: never a link, nor a file with other names.
  const std::optional<EntryInfo> journalInfo = fs.Info(journalPath);
  if (!journalInfo || journalInfo->isLink || journalInfo->kind != EntryKind::kFile ||
      journalInfo->linkCount != 1) {
    return Replayed::kNone;
  }
  std::vector<uint8_t> bytes;
  if (!write_steps::ReadAllHost(fs, journalPath, bytes, kLargestJournal)) return Replayed::kLeft;
  // A file of that name that is no journal of the program's is left as it is.
  if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    return Replayed::kNone;
  }
  const auto drop = [&] { return fs.Remove(journalPath) ? Replayed::kDropped : Replayed::kLeft; };
  const std::optional<Contents> journal = Decode(bytes);
  if (!journal) return drop();  // damaged: the write it was for never began

  const std::string named = Join(hostFolder, FileNameOf(journalName));
  const std::optional<EntryInfo> file = fs.Info(named);
  if (!file || file->kind != EntryKind::kFile || file->device != journal->device ||
      file->inode != journal->inode) {
    return drop();  // the name leads to another file now (or to none)
  }
  std::string target = named;
  if (file->isLink) {
    const std::optional<std::string> real = fs.RealPath(named);
    if (!real) return Replayed::kLeft;
    target = *real;
  }
  std::vector<uint8_t> now;
  if (!write_steps::ReadAllHost(fs, target, now, write_steps::kLargestReadBack))
    return Replayed::kLeft;
  if (now == journal->fresh) {
    return fs.Remove(journalPath) ? Replayed::kCompleted : Replayed::kLeft;
  }
  if (now != journal->old) {
    if (!LooksCutOff(now, *journal)) return drop();
    bool touched = false;
    if (!write_steps::OverwriteInPlace(fs, target, journal->old, FileNameOf(journalName),
                                       touched)) {
      return Replayed::kLeft;
    }
  }
  return fs.Remove(journalPath) ? Replayed::kRestored : Replayed::kLeft;
}

Replayed ReplayJournalOf(FileSystem& fs, const std::string& hostNamed) {
  const host_paths::HostParts parts = SplitHost(hostNamed);
  return Replay(fs, parts.folder, JournalNameOf(parts.name));
}

}  // namespace wb::write_journal
