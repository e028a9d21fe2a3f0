#include "cli/shape_output.h"

#include "cli/exit_codes.h"
#include "cli/loaded_car.h"
#include "cli/messages.h"
#include "platform/files.h"
#include "shapes/resource_container.h"
#include "shapes/shape_files.h"
#include "shapes/unpack.h"

namespace wb::cli {
namespace {

// An existing output is judged by what it holds as well as by its name: a link named
// "out.png" that leads to STDADEMO.PVS, or another name of a hard-linked shape file, would
// otherwise be written through.
std::string RefusalOfContents(std::string_view output, ShapeOutput kind) {
  const std::optional<FileBytes> existing = ReadWholeFile(output, shapes::kMaxUnpackedSize);
  if (!existing || existing->truncated) return "";
  const std::string name(output);
  if (shapes::Unpack(existing->bytes)) {
    return name + " holds a packed shape file of the game and is not written over";
  }
  if (shapes::ResourceContainer::Read(existing->bytes)) {
    // Not even by an unpack: an unpacked shape file may be one a modder has edited since.
    return name + " holds a shape file of the game and is not written over" +
           (kind == ShapeOutput::kUnpackedShapeFile ? "; remove it first to unpack again" : "");
  }
  return "";
}

}  // namespace

bool ToStandardOutput(std::string_view output) {
  return output.empty() || output == "-";
}

std::string RefusalOfOutput(std::string_view output, ShapeOutput kind) {
  if (ToStandardOutput(output)) return "";
  const std::string name(output);
  if (IsCarFile(output)) return name + " is a car resource file and is not written over";
  if (shapes::IsPackedShapeName(output)) {
    return name + " is a packed shape file of the game and is not written over";
  }
  if (kind == ShapeOutput::kOtherFile && shapes::IsUnpackedShapeName(output)) {
    return name + " is a shape file of the game and is not written over";
  }
  return RefusalOfContents(output, kind);
}

int WriteOutput(std::string_view command, std::string_view output, std::span<const uint8_t> bytes,
                std::ostream& out, std::ostream& err) {
  if (ToStandardOutput(output)) {
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return kExitOk;
  }
  if (FileStatus written = WriteWholeFile(output, bytes, NewFileName::kExactly); !written) {
    Tell(err, command, WriteFailureMessage(output, written));
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace wb::cli
