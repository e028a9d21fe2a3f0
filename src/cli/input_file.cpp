/*
 * Reads a named file or standard input whole, up to a limit, and words the reason when it cannot.
 * Exactly one side of the result is filled: callers test bytes and read error only when it is
 * missing.
 */
#include "cli/input_file.h"

#include "platform/console.h"
#include "platform/files.h"

namespace wb::cli {
namespace {

std::string SizeText(std::size_t bytes) {
  // Exact multiples read better in MiB: 1048576 gives "1 MiB", while 1500000 stays "1500000
  // bytes".
  if (bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
  return std::to_string(bytes) + " bytes";
}

InputFile TooLarge(std::string_view what, std::size_t maxBytes) {
  return {std::nullopt, std::string(what) + " is larger than " + SizeText(maxBytes)};
}

}  // namespace

InputFile ReadInputFile(std::string_view path, std::size_t maxBytes) {
  if (path == "-") {
    const std::optional<StandardInput> input = ReadStandardInput(maxBytes);
    if (!input) return {std::nullopt, "cannot read standard input"};
    if (input->truncated) return TooLarge("standard input", maxBytes);
    return {input->bytes, {}};
  }
  const std::string name(path);
  // A device or a pipe could be endless, and a folder has no contents to read.
  if (!FileSize(path)) {
    if (PathExists(path)) return {std::nullopt, name + " is not a regular file"};
    return {std::nullopt, "cannot read " + name + ": there is no such file"};
  }
  const std::optional<FileBytes> file = ReadWholeFile(path, maxBytes);
  if (!file) return {std::nullopt, "cannot read " + name};
  // The limit is judged by the read itself, not by the size asked for above, which serves only to
  // tell regular files apart.
  if (file->truncated) return TooLarge(name, maxBytes);
  return {std::string(file->bytes.begin(), file->bytes.end()), {}};
}

}  // namespace wb::cli
