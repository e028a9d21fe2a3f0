// The journal of a copy, rename or move of a car set. Such an operation stages every file,
// commits the shape files, then the resource file, and (for a rename or a move) deletes the
// old set after that. Before the first file is written, the operation is recorded in
// ".SETS.JOURNAL" in the folder the set is taken from (a rename or a move) or put into (a
// copy): the cars folder, whatever the Garage does. The journal goes once the operation has
// ended in a state the user was told of. A kill or a power cut between two commits leaves it,
// and the next start finishes what it records: an operation whose resource file was put in
// place is completed (the old files of a rename or a move that the new set holds whole go),
// any other is taken back (the new files that are whole copies of their sources go), and the
// temporary files it left in its destination go. Nothing outside the cars folder and the
// spare cars tree is touched, and no file that is not a whole copy of another is removed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace wb {

enum class SetOperationKind : uint8_t {
  kCopy = 1,
  kTransfer = 2,  // a rename or a move: the old set is deleted once the new one is whole
};

// One file of the set: its name in the source folder and in the destination folder.
struct JournalledFile {
  std::string source;
  std::string destination;
};

struct SetOperationRecord {
  SetOperationKind kind = SetOperationKind::kCopy;
  std::string sourceDir;  // folder prefixes, as the Garage names them
  std::string destinationDir;
  std::vector<JournalledFile> files;  // in the order they are committed: the resource file last
};

// The journal of one operation while it runs; it goes with the object (an ending the
// program reaches), not with a kill.
class SetJournal {
 public:
  SetJournal() = default;
  ~SetJournal() { End(); }
  SetJournal(const SetJournal&) = delete;
  SetJournal& operator=(const SetJournal&) = delete;

  // Records the operation before anything is written. An earlier journal in the way is
  // finished first. Nothing is written when the record cannot be made.
  FileStatus Begin(const SetOperationRecord& record);
  void End();

 private:
  std::string path_;
};

// At start, under the garage's locks: finishes the operation that the journal in the cars
// folder records, if there is one (see above), and removes the journal.
void FinishCutOffSetOperation(std::string_view carsDir, std::string_view spareCarsDir);

}  // namespace wb
