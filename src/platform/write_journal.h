// The journal of a write in place. A file that must stay the same file (it has hard links,
// or it is reached through a link whose target's folder takes no new file) is overwritten
// where it is. Before its first byte changes, its old bytes and the new ones are kept in a
// journal beside the name the program writes it by, "." + that name + ".JOURNAL"
// (".CARANSX.RES.JOURNAL"), made afresh (a temporary file, flushed, renamed to that name,
// the folder synced). The journal goes once the file holds the new bytes or its old ones
// again. A start that finds a journal puts the old bytes back when the file is still as a
// cut-off write left it, and removes the journal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/files.h"

namespace wb::write_journal {

// "." + a name + ".JOURNAL".
bool IsJournalName(std::string_view name);
std::string JournalNameOf(std::string_view fileName);

class Journal {
 public:
  Journal() = default;
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Keeps the old and the new bytes of the file `target` describes, written by the name at
  // hostNamed, in its journal. Nothing is touched when it fails: kOpenWrite with a denial
  // when the folder takes no new file, kExists when a journal is in the way.
  FileStatus Begin(FileSystem& fs, const std::string& hostNamed, const EntryInfo& target,
                   std::span<const uint8_t> old, std::span<const uint8_t> fresh,
                   const std::string& name);
  // The write is complete, or the old bytes are back: the journal goes.
  void End();
  HostError BeginError() const { return beginError_; }

 private:
  FileSystem* fs_ = nullptr;
  std::string path_;
  HostError beginError_ = HostError::kNone;
};

enum class Replayed {
  kNone,       // no journal of that name (or one that is not the program's: a link, say)
  kCompleted,  // the write had finished: the journal went
  kRestored,   // the write was cut off: the old bytes are back and the journal went
  kDropped,    // the journal was never finished, or its file is another one now or was
               // changed since by another program: it went, the file as it is
  kLeft,       // the old bytes could not be put back: the journal stays for the next start
};
// Puts right what the journal journalName in hostFolder tells of.
Replayed Replay(FileSystem& fs, const std::string& hostFolder, std::string_view journalName);
// The same for the journal of the file at hostNamed, when it has one.
Replayed ReplayJournalOf(FileSystem& fs, const std::string& hostNamed);

}  // namespace wb::write_journal
