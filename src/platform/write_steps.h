// Inside the file layer: the steps the writing half is made of, shared by the safe write,
// the journal of a write in place and the files the program makes afresh.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/files.h"

namespace wb::write_steps {

// A file written in place is read back whole, and a journal of such a write holds it twice;
// nothing the program writes comes near this.
inline constexpr uint64_t kLargestReadBack = 64ull << 20;

// Reads a regular file whole by its host path; false when it cannot be read or holds more
// than `largest` bytes.
bool ReadAllHost(FileSystem& fs, const std::string& hostPath, std::vector<uint8_t>& bytes,
                 uint64_t largest);

// Writes bytes over an existing file in place (never through a link), flushes it and reads
// it back. `touched` tells whether the file may have been changed, so that the caller knows
// whether to put it back.
FileStatus OverwriteInPlace(FileSystem& fs, const std::string& target,
                            std::span<const uint8_t> bytes, const std::string& name, bool& touched);

// What a new file may take the place of.
enum class Replacing {
  kNothing,     // only a name nobody has (kExists otherwise)
  kFileOrLink,  // also a regular file or a link of that name (never what a link leads to)
};
// Whether a failed sync of the folder after the rename fails the write.
enum class FolderSync { kRequired, kBestEffort };
// Makes the file at hostPath afresh: the bytes go into a new temporary file in its folder
// (created exclusively with the permission bits given, never through a link), which is
// flushed and renamed to the name, and the folder is synced. Nothing is ever written through
// a link or into an existing file; a FIFO, device or folder of that name is refused. On a
// failure before the rename no file is left; a failed required sync (kNotSynced) removes the
// new file again where it took no other file's place.
FileStatus MakeFileAfresh(FileSystem& fs, const std::string& hostPath,
                          std::span<const uint8_t> bytes, uint32_t permissions, Replacing replacing,
                          FolderSync sync);

}  // namespace wb::write_steps
