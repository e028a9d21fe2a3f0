// The operations on whole car sets behind the Garage's commands: copy, move, rename and
// delete. A set is all or nothing: a copy stages every file beside its destination before
// any is put in place, puts the resource file in place last and takes back what it placed
// when it cannot finish; a delete takes the resource file last, so that a car whose delete
// stops is still listed. Nothing outside the set is touched.
#include <algorithm>
#include <utility>

#include "garage/car_sets.h"
#include "garage/kept_scan.h"
#include "garage/set_journal.h"
#include "shell/dialogs.h"
#include "shell/utilities.h"

namespace wb {
namespace {

std::string Join(std::string_view dir, std::string_view name) {
  return std::string(dir) + std::string(name);
}

// A set's one file of each kind, once it is known to be whole and unambiguous.
struct CheckedSet {
  std::string resource;                              // the name on disk
  std::array<std::optional<std::string>, 3> shapes;  // by kind, the names on disk
};

FileStatus Ambiguous(const std::vector<FoundEntry>& candidates) {
  return FileStatus::Failed(FileError::kAmbiguous, "Both " + candidates[0].name + " and " +
                                                       candidates[1].name + " exist.");
}

FileStatus NotRegular(const FoundEntry& entry) {
  return FileStatus::Failed(FileError::kNotRegular, entry.name + " is not a regular file.");
}

// The one regular file among a kind's candidates, or why there is none to take.
FileStatus TheOne(const std::vector<FoundEntry>& candidates, std::optional<std::string>& name) {
  if (candidates.size() > 1) return Ambiguous(candidates);
  if (candidates.empty()) return FileStatus::Ok();
  if (candidates.front().kind != EntryKind::kFile) return NotRegular(candidates.front());
  name = candidates.front().name;
  return FileStatus::Ok();
}

FileStatus CheckSet(const CarFileSet& set, CheckedSet& checked) {
  std::optional<std::string> resource;
  if (FileStatus status = TheOne(set.resource, resource); !status) return status;
  if (!resource) {
    return FileStatus::Failed(FileError::kNotFound, ResourceFileName(set.base) + " was not found.");
  }
  checked.resource = *resource;
  for (std::size_t kind = 0; kind < kShapePrefixes.size(); ++kind) {
    if (FileStatus status = TheOne(set.shapes[kind], checked.shapes[kind]); !status) return status;
  }
  return FileStatus::Ok();
}

FileStatus LookUp(std::string_view base, std::string_view dir, CarFileSet& set) {
  std::optional<CarFileSet> found = LookUpCarFileSet(base, dir);
  if (!found) {
    return FileStatus::Failed(FileError::kList, "Could not list " + FolderText(dir) + ".");
  }
  set = std::move(*found);
  return FileStatus::Ok();
}

// A kind of the set without a file is copied or deleted without it, as the user is told.
void ReportMissingShapes(const CheckedSet& set) {
  for (const std::optional<std::string>& shape : set.shapes) {
    if (!shape) {
      MessageBox("Error: Get Car File Name",
                 "Code" + FormatByte3(static_cast<uint8_t>(kSearchFileNotFound)));
    }
  }
}

// The files of a checked set in the order they are created and deleted: the shape files,
// then the resource file.
std::vector<std::string> InSetOrder(const CheckedSet& set) {
  std::vector<std::string> names;
  for (const std::optional<std::string>& shape : set.shapes) {
    if (shape) names.push_back(*shape);
  }
  names.push_back(set.resource);
  return names;
}

// The name a file of the set of oldBase takes in the set of newBase.
std::string Renamed(const std::string& name, std::size_t prefixLength, std::string_view newBase) {
  const std::size_t baseLength = 4;
  return UpperCase(name.substr(0, prefixLength)) + std::string(newBase) +
         UpperCase(name.substr(prefixLength + baseLength));
}

// Deletes names from dir in order; the message of a delete that stops names what is left.
FileStatus DeleteInOrder(std::string_view dir, const std::vector<std::string>& names,
                         std::string_view before) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const FileStatus status = RemoveFile(Join(dir, names[i]));
    if (status) continue;
    std::string left;
    for (std::size_t j = i; j < names.size(); ++j) left += (j > i ? ", " : "") + names[j];
    return FileStatus::Failed(status.error, std::string(before) + "Could not delete " + names[i] +
                                                ". Left in " + FolderText(dir) + ": " + left + ".");
  }
  return FileStatus::Ok();
}

// One file of a set copy: where it comes from and where it goes.
struct PlannedFile {
  std::string source;
  std::string destination;
};

// Takes back the files a set copy put in place, the last first, and gives the failure with
// the names of any that could not be taken back.
FileStatus WithdrawPlaced(std::vector<StagedCopy>& placed, std::string_view dstDir,
                          FileStatus failure) {
  std::string left;
  for (auto copy = placed.rbegin(); copy != placed.rend(); ++copy) {
    if (!copy->Withdraw()) left += (left.empty() ? "" : ", ") + copy->DestinationName();
  }
  if (!left.empty()) failure.message += " Left in " + FolderText(dstDir) + ": " + left + ".";
  return failure;
}

// Records the plan in the operation's journal before anything is written.
FileStatus BeginJournal(SetOperationKind kind, std::string_view srcDir, std::string_view dstDir,
                        const std::vector<PlannedFile>& plan, SetJournal& journal) {
  SetOperationRecord record{kind, std::string(srcDir), std::string(dstDir), {}};
  for (const PlannedFile& file : plan) {
    record.files.push_back(
        {std::string(LastComponent(file.source)), std::string(LastComponent(file.destination))});
  }
  const FileStatus begun = journal.Begin(record);
  if (begun) return begun;
  const std::string folder = FolderText(kind == SetOperationKind::kTransfer ? srcDir : dstDir);
  return FileStatus::Failed(begun.error, begun.error == FileError::kDiskFull
                                             ? "Disk full writing to " + folder + "."
                                             : "Could not write to " + folder + ".");
}

// Copies the set of srcBase to dstDir under dstBase, the operation recorded in `journal`
// first; on success `placed` holds the copies now in place and `plan` the files copied, in
// set order.
FileStatus CopySet(std::string_view srcBase, std::string_view dstBase, std::string_view srcDir,
                   std::string_view dstDir, SetOperationKind kind, SetJournal& journal,
                   std::vector<PlannedFile>& plan, std::vector<StagedCopy>& placed) {
  CarFileSet source;
  CarFileSet destination;
  if (srcDir == dstDir) {
    // Both sets from one listing of the folder.
    std::optional<std::array<CarFileSet, 2>> sets = LookUpCarFileSets(srcBase, dstBase, srcDir);
    if (!sets) {
      return FileStatus::Failed(FileError::kList, "Could not list " + FolderText(srcDir) + ".");
    }
    source = std::move((*sets)[0]);
    destination = std::move((*sets)[1]);
  } else {
    if (FileStatus status = LookUp(srcBase, srcDir, source); !status) return status;
    if (FileStatus status = LookUp(dstBase, dstDir, destination); !status) return status;
  }
  // Every name the new set would take or join, in any spelling, before anything is written.
  if (const std::vector<std::string> taken = destination.AllNames(); !taken.empty()) {
    return FileStatus::Failed(FileError::kCollision, taken.front() + " exists already.");
  }
  CheckedSet checked;
  if (FileStatus status = CheckSet(source, checked); !status) return status;
  ReportMissingShapes(checked);

  plan.clear();
  for (std::size_t kind = 0; kind < kShapePrefixes.size(); ++kind) {
    if (!checked.shapes[kind]) continue;
    const std::string& name = *checked.shapes[kind];
    plan.push_back(
        {Join(srcDir, name), Join(dstDir, Renamed(name, kShapePrefixes[kind].size(), dstBase))});
  }
  plan.push_back({Join(srcDir, checked.resource), Join(dstDir, ResourceFileName(dstBase))});
  if (FileStatus status = BeginJournal(kind, srcDir, dstDir, plan, journal); !status) {
    return status;
  }
  for (const PlannedFile& file : plan) NoteOwnChange(dstDir, LastComponent(file.destination));

  std::vector<StagedCopy> staged(plan.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    // The lookup just found no spelling of any destination name.
    if (FileStatus status =
            staged[i].Stage(plan[i].source, plan[i].destination, Destination::kFoundFree);
        !status) {
      return status;  // the staged copies go with their temporary files
    }
  }
  placed.clear();
  for (StagedCopy& copy : staged) {
    if (FileStatus status = copy.Commit(); !status) return WithdrawPlaced(placed, dstDir, status);
    placed.push_back(std::move(copy));
  }
  // The new names survive a power cut before anything of the old set goes.
  SyncFolder(dstDir);
  return FileStatus::Ok();
}

// Copy, check, and only then delete: the old set goes only once a whole copy of it exists.
FileStatus TransferCarFiles(std::string_view srcBase, std::string_view dstBase,
                            std::string_view srcDir, std::string_view dstDir) {
  SetJournal journal;
  std::vector<PlannedFile> plan;
  std::vector<StagedCopy> placed;
  if (FileStatus status = CopySet(srcBase, dstBase, srcDir, dstDir, SetOperationKind::kTransfer,
                                  journal, plan, placed);
      !status) {
    return status;
  }
  for (const PlannedFile& file : plan) {
    const std::optional<uint64_t> sourceSize = FileSize(file.source);
    if (!sourceSize || FileSize(file.destination) != sourceSize) {
      return WithdrawPlaced(
          placed, dstDir,
          FileStatus::Failed(
              FileError::kSizeMismatch,
              "Copy of " + std::string(LastComponent(file.source)) + " is incomplete."));
    }
  }
  // Exactly the files that were copied; no second lookup that could find something else.
  std::vector<std::string> names;
  for (const PlannedFile& file : plan) names.emplace_back(LastComponent(file.source));
  for (const std::string& name : names) NoteOwnChange(srcDir, name);
  const FileStatus deleted = DeleteInOrder(srcDir, names, "Copied to " + FolderText(dstDir) + ". ");
  SyncFolder(srcDir);
  return deleted;
}

}  // namespace

FileStatus CopyFile(std::string_view source, std::string_view destination) {
  return CopyFileContents(source, destination);
}

FileStatus DeleteFile(std::string_view name) {
  return RemoveFile(name);
}

FileStatus CheckSingleResourceFile(std::string_view base, std::string_view dir) {
  const std::optional<CarFileSet> set = LookUpCarFileSet(base, dir);
  return set ? CheckSingleResourceFile(*set) : FileStatus::Ok();
}

FileStatus CheckSingleResourceFile(const CarFileSet& set) {
  return set.resource.size() > 1 ? Ambiguous(set.resource) : FileStatus::Ok();
}

FileStatus CopyCarFiles(std::string_view srcBase, std::string_view dstBase, std::string_view srcDir,
                        std::string_view dstDir) {
  SetJournal journal;
  std::vector<PlannedFile> plan;
  std::vector<StagedCopy> placed;
  return CopySet(srcBase, dstBase, srcDir, dstDir, SetOperationKind::kCopy, journal, plan, placed);
}

FileStatus DeleteCarFiles(std::string_view base, std::string_view dir) {
  CarFileSet set;
  if (FileStatus status = LookUp(base, dir, set); !status) return status;
  CheckedSet checked;
  if (FileStatus status = CheckSet(set, checked); !status) return status;
  ReportMissingShapes(checked);
  const std::vector<std::string> names = InSetOrder(checked);
  for (const std::string& name : names) NoteOwnChange(dir, name);
  const FileStatus deleted = DeleteInOrder(dir, names, "");
  SyncFolder(dir);
  return deleted;
}

FileStatus MoveCarFiles(std::string_view base, std::string_view srcDir, std::string_view dstDir) {
  return TransferCarFiles(base, base, srcDir, dstDir);
}

FileStatus RenameCarFiles(std::string_view oldBase, std::string_view newBase,
                          std::string_view dir) {
  return TransferCarFiles(oldBase, newBase, dir, dir);
}

}  // namespace wb
