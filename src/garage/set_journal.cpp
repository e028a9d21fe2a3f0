#include "garage/set_journal.h"

#include <algorithm>
#include <optional>

#include "garage/car_sets.h"
#include "garage/folder_bounds.h"
#include "garage/kept_scan.h"
#include "platform/byte_record.h"
#include "shell/settings.h"

namespace wb {
namespace {

constexpr std::string_view kJournalName = ".SETS.JOURNAL";
constexpr byte_record::Magic kMagic = {'W', 'B', 'S', 'E', 'T', 'O', 'P', '1'};
constexpr std::size_t kLargestJournal = 64 * 1024;
constexpr std::size_t kMostFiles = 1 + kShapePrefixes.size();

std::string JournalFolderOf(const SetOperationRecord& record) {
  return record.kind == SetOperationKind::kTransfer ? record.sourceDir : record.destinationDir;
}

std::vector<uint8_t> Encode(const SetOperationRecord& record) {
  byte_record::Writer writer(kMagic);
  writer.U8(static_cast<uint8_t>(record.kind))
      .Text(record.sourceDir)
      .Text(record.destinationDir)
      .U8(static_cast<uint8_t>(record.files.size()));
  for (const JournalledFile& file : record.files) writer.Text(file.source).Text(file.destination);
  return writer.Checked();
}

// A plain name of a car set's file: nothing that could lead into another folder.
bool IsPlainSetFileName(std::string_view name) {
  return CarSetBaseOf(name).has_value() && IsPlainFolderName(name);
}

std::optional<SetOperationRecord> Decode(std::span<const uint8_t> bytes) {
  std::optional<byte_record::Reader> reader = byte_record::Reader::Open(bytes, kMagic, true);
  if (!reader) return std::nullopt;
  SetOperationRecord record;
  const uint8_t kind = reader->U8();
  record.sourceDir = reader->Text();
  record.destinationDir = reader->Text();
  const std::size_t count = reader->U8();
  for (std::size_t i = 0; i < count && reader->Ok(); ++i) {
    JournalledFile file;
    file.source = reader->Text();
    file.destination = reader->Text();
    record.files.push_back(std::move(file));
  }
  if (!reader->Ok() || !reader->Rest().empty()) return std::nullopt;
  if (kind != static_cast<uint8_t>(SetOperationKind::kCopy) &&
      kind != static_cast<uint8_t>(SetOperationKind::kTransfer)) {
    return std::nullopt;
  }
  record.kind = static_cast<SetOperationKind>(kind);
  if (record.files.empty() || record.files.size() > kMostFiles) return std::nullopt;
  for (const JournalledFile& file : record.files) {
    if (!IsPlainSetFileName(file.source) || !IsPlainSetFileName(file.destination)) {
      return std::nullopt;
    }
  }
  return record;
}

bool SameFolder(std::string_view a, std::string_view b) {
  const std::optional<EntryInfo> first = EntryDetails(a.empty() ? "." : a);
  const std::optional<EntryInfo> second = EntryDetails(b.empty() ? "." : b);
  return first && second && first->kind == EntryKind::kFolder && first->device == second->device &&
         first->inode == second->inode;
}

// The folder is the cars folder, or one below the spare cars folder by plain folder names
// that, every link resolved, lies inside it: a journal never leads anywhere else.
bool InGarageTrees(std::string_view dir, std::string_view carsDir, std::string_view spareCarsDir) {
  if (SameFolder(dir, carsDir)) return true;
  if (!dir.starts_with(spareCarsDir)) return false;
  std::string_view below = dir.substr(spareCarsDir.size());
  while (!below.empty()) {
    const std::size_t cut = below.find('\\');
    if (cut == std::string_view::npos) return false;
    const std::string_view name = below.substr(0, cut);
    if (name.empty() || name == "." || name == ".." || !IsPlainFolderName(name)) return false;
    below.remove_prefix(cut + 1);
  }
  return FolderLiesWithin(dir, spareCarsDir).value_or(false);
}

// A regular file of exactly that name, not a link.
bool IsOwnFile(const std::string& path) {
  const std::optional<EntryInfo> info = ExactEntryDetails(path);
  return info && !info->isLink && info->kind == EntryKind::kFile;
}

bool Exists(const std::string& path) {
  return ExactEntryDetails(path).has_value();
}

void Remove(std::string_view dir, const std::string& name) {
  NoteOwnChange(dir, name);
  RemoveFile(std::string(dir) + name);
}

// The temporary files the operation's copies left in the destination.
void RemoveTemporaryFilesOf(const SetOperationRecord& record) {
  const std::string& dir = record.destinationDir;
  for (const FoundEntry& entry : FindFiles(dir + ".*.TMP", Selection::kFiles, true)) {
    const bool ofTheSet = std::any_of(record.files.begin(), record.files.end(), [&](const auto& f) {
      return IsTemporaryFileOf(entry.name, f.destination);
    });
    if (ofTheSet && IsOwnFile(dir + entry.name)) RemoveFile(dir + entry.name);
  }
}

// Every file was put in place: the old files of a rename or a move go, shape files first,
// each only once the new set holds a whole copy of it.
void Complete(const SetOperationRecord& record) {
  if (record.kind != SetOperationKind::kTransfer) return;
  for (const JournalledFile& file : record.files) {
    const std::string source = record.sourceDir + file.source;
    if (!Exists(source)) continue;
    if (!SameContents(source, record.destinationDir + file.destination)) return;
    Remove(record.sourceDir, file.source);
  }
  SyncFolder(record.sourceDir);
}

// The resource file was not put in place: the new files go, each only where it is a whole
// copy of its source, so that the old set is all that is left.
void TakeBack(const SetOperationRecord& record) {
  for (auto file = record.files.rbegin(); file != record.files.rend(); ++file) {
    const std::string destination = record.destinationDir + file->destination;
    if (IsOwnFile(destination) && SameContents(record.sourceDir + file->source, destination)) {
      Remove(record.destinationDir, file->destination);
    }
  }
  SyncFolder(record.destinationDir);
}

// Finishes the operation the journal in journalDir records and removes the journal.
void FinishJournalIn(const std::string& journalDir, std::string_view carsDir,
                     std::string_view spareCarsDir) {
  const std::string path = journalDir + std::string(kJournalName);
  // Only the program's own journal: never a link, nor a file with other names.
  const std::optional<EntryInfo> info = ExactEntryDetails(path);
  if (!info || info->isLink || info->kind != EntryKind::kFile || info->linkCount != 1) return;
  const std::optional<FileBytes> file = ReadWholeFile(path, kLargestJournal);
  if (!file || file->truncated) return;
  const std::vector<uint8_t>& bytes = file->bytes;
  if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    return;  // not the program's
  }
  const std::optional<SetOperationRecord> record = Decode(bytes);
  if (record && InGarageTrees(record->sourceDir, carsDir, spareCarsDir) &&
      InGarageTrees(record->destinationDir, carsDir, spareCarsDir) &&
      SameFolder(JournalFolderOf(*record), journalDir)) {
    RemoveTemporaryFilesOf(*record);
    const JournalledFile& resource = record->files.back();
    if (IsOwnFile(record->destinationDir + resource.destination)) {
      Complete(*record);
    } else {
      TakeBack(*record);
    }
  }
  RemoveFile(path);
}

}  // namespace

FileStatus SetJournal::Begin(const SetOperationRecord& record) {
  End();
  const std::string path = JournalFolderOf(record) + std::string(kJournalName);
  const std::vector<uint8_t> bytes = Encode(record);
  FileStatus made = CreateNewFile(path, bytes);
  if (made.error == FileError::kExists) {
    const Settings& settings = CurrentSettings();
    FinishJournalIn(JournalFolderOf(record), settings.carsDir, settings.spareCarsDir);
    made = CreateNewFile(path, bytes);
  }
  if (!made) return made;  // a journal the disk may not keep is gone again
  path_ = path;
  return made;
}

void SetJournal::End() {
  if (!path_.empty()) RemoveFile(path_);
  path_.clear();
}

void FinishCutOffSetOperation(std::string_view carsDir, std::string_view spareCarsDir) {
  FinishJournalIn(std::string(carsDir), carsDir, spareCarsDir);
}

}  // namespace wb
