/*
 * Unpack strips the optional file header, then loops over the passes, handing RunPass a view of
 * the bytes still packed. RunPass checks the header of one pass and picks its decoder. The first
 * failure ends the loop, and its message gains the pass number on the way out. A size declared for
 * the whole file is compared with the result once the last pass is done.
 */
#include "shapes/unpack.h"

#include <string>
#include <utility>

#include "platform/byte_reader.h"
#include "shapes/unpack_passes.h"

namespace wb::shapes {
namespace {

constexpr uint8_t kMultiPassFlag = 0x80;
constexpr std::size_t kMultiPassHeaderSize = 4;

std::string SizeText(std::size_t bytes) {
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string PassName(std::size_t pass, std::size_t passes) {
  return "pass " + std::to_string(pass) + " of " + std::to_string(passes);
}

// One pass over the output of the one before (or the file's bytes after its header).
ShapeResult<std::vector<uint8_t>> RunPass(std::span<const uint8_t> input) {
  ByteReader header(input);
  // Both reads come before the single RanOut check, so neither value may be relied on until it has
  // passed.
  const uint8_t kind = header.U8();
  const std::size_t outputSize = header.U24();
  if (header.RanOut()) return ShapeResult<std::vector<uint8_t>>::Failed("its header is cut short");
  if (kind != kRunLengthPass && kind != kPrefixCodePass) {
    return ShapeResult<std::vector<uint8_t>>::Failed(
        "its kind is " + std::to_string(kind) + ", neither run-length (1) nor prefix code (2)");
  }
  if (outputSize > kMaxUnpackedSize) {
    return ShapeResult<std::vector<uint8_t>>::Failed(
        "it unpacks to " + SizeText(outputSize) + ", more than the " + SizeText(kMaxUnpackedSize) +
        " a shape file may have");
  }
  // The decoders get the input from its first byte, header included, because this reader only
  // looked ahead.
  return kind == kRunLengthPass ? RunLengthPass(input, outputSize)
                                : PrefixCodePass(input, outputSize);
}

}  // namespace

ShapeResult<std::vector<uint8_t>> Unpack(std::span<const uint8_t> packed) {
  using Result = ShapeResult<std::vector<uint8_t>>;
  if (packed.empty()) return Result::Failed("the packed file is empty");
  std::size_t passes = 1;
  std::size_t declaredSize = 0;
  std::span<const uint8_t> input = packed;
  const bool multiPass = (packed[0] & kMultiPassFlag) != 0;
  if (multiPass) {
    ByteReader header(packed);
    // Clearing bit 7 leaves the count: a first byte of 0x83 means 3 passes.
    passes = header.U8() & ~kMultiPassFlag;
    declaredSize = header.U24();
    if (header.RanOut()) return Result::Failed("the packed file's header is cut short");
    // With no pass the loop would not run, and a declared size of 0 would then match the empty
    // output and count as success.
    if (passes == 0) return Result::Failed("the packed file declares no pass");
    if (declaredSize > kMaxUnpackedSize) {
      return Result::Failed("the packed file declares " + SizeText(declaredSize) +
                            ", more than the " + SizeText(kMaxUnpackedSize) +
                            " a shape file may have");
    }
    input = packed.subspan(kMultiPassHeaderSize);
  }
  std::vector<uint8_t> output;
  for (std::size_t pass = 1; pass <= passes; ++pass) {
    Result unpacked = RunPass(input);
    if (!unpacked) return Result::Failed(PassName(pass, passes) + ": " + unpacked.Error());
    // The order matters: input may view output's old buffer, so output is replaced only once
    // RunPass has finished, and input is then pointed at the new bytes.
    output = std::move(*unpacked);
    input = output;
  }
  if (multiPass && output.size() != declaredSize) {
    return Result::Failed("the passes give " + SizeText(output.size()) +
                          ", but the packed file declares " + SizeText(declaredSize));
  }
  return Result::Ok(std::move(output));
}

}  // namespace wb::shapes
