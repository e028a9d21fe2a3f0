// The run-length pass: stage 1 repeats enclosed runs, stage 2 expands escape sequences.
#include <algorithm>
#include <array>
#include <string>

#include "platform/byte_reader.h"
#include "shapes/unpack.h"
#include "shapes/unpack_passes.h"

namespace wb::shapes {
namespace {

using Result = ShapeResult<std::vector<uint8_t>>;

constexpr uint8_t kNoStageOne = 0x80;
constexpr std::size_t kMaxEscapes = 0x7F;
// Escape number k (1-based) of stage 2.
constexpr uint8_t kNotEscape = 0;
constexpr uint8_t kCountedRun = 1;      // count byte, then the value
constexpr uint8_t kRunMarker = 2;       // stage 1's run marker (one copy in stage 2)
constexpr uint8_t kLongCountedRun = 3;  // 16-bit count, then the value

// Stage 1: a byte equal to the run marker opens a run that ends at the next marker; the
// count after it says how many times the run is output in all. Other bytes are copied.
Result RepeatRuns(std::span<const uint8_t> source, uint8_t marker) {
  std::vector<uint8_t> out;
  out.reserve(source.size());
  std::size_t i = 0;
  while (i < source.size()) {
    const uint8_t byte = source[i++];
    if (byte != marker) {
      out.push_back(byte);
      continue;
    }
    const auto end =
        std::find(source.begin() + static_cast<std::ptrdiff_t>(i), source.end(), marker);
    if (end == source.end() || end + 1 == source.end()) {
      return Result::Failed("stage 1 has a repeated run at byte " + std::to_string(i - 1) +
                            " without its end and count");
    }
    const std::span<const uint8_t> run(source.begin() + static_cast<std::ptrdiff_t>(i), end);
    const uint8_t count = *(end + 1);
    i = static_cast<std::size_t>(end - source.begin()) + 2;
    if (out.size() + run.size() * count > kMaxUnpackedSize) {
      return Result::Failed("stage 1 repeats its runs to more than " +
                            std::to_string(kMaxUnpackedSize) + " bytes");
    }
    for (uint8_t n = 0; n < count; ++n) out.insert(out.end(), run.begin(), run.end());
  }
  return Result::Ok(std::move(out));
}

// Stage 2: escape number k stands for a counted run (k = 1, a count byte; k = 3, a 16-bit
// count; then the value) or for k - 1 copies of the next byte; other bytes are copied.
Result ExpandEscapes(std::span<const uint8_t> source, const std::array<uint8_t, 256>& escapeOf,
                     std::size_t outputSize) {
  std::vector<uint8_t> out;
  out.reserve(outputSize);
  ByteReader in(source);
  while (out.size() < outputSize) {
    const std::size_t at = in.Position();
    if (!in.Has(1)) {
      return Result::Failed("the data ends after " + std::to_string(out.size()) + " of its " +
                            std::to_string(outputSize) + " bytes");
    }
    const uint8_t byte = in.U8();
    const uint8_t k = escapeOf[byte];
    if (k == kNotEscape) {
      out.push_back(byte);
      continue;
    }
    std::size_t count = k - 1u;
    if (k == kCountedRun) count = in.U8();
    if (k == kLongCountedRun) count = in.U16();
    const uint8_t value = in.U8();
    if (in.RanOut()) {
      return Result::Failed("the data ends inside the escape sequence at byte " +
                            std::to_string(at));
    }
    if (count > outputSize - out.size()) {
      return Result::Failed("the escape sequence at byte " + std::to_string(at) +
                            " runs past the end of the " + std::to_string(outputSize) + " bytes");
    }
    out.insert(out.end(), count, value);
  }
  return Result::Ok(std::move(out));
}

}  // namespace

Result RunLengthPass(std::span<const uint8_t> pass, std::size_t outputSize) {
  ByteReader in(pass);
  in.Skip(kPassHeaderSize);
  const std::size_t sourceLength = in.U24();
  in.Skip(1);
  const uint8_t escapeByte = in.U8();
  const std::size_t escapeCount = escapeByte & kMaxEscapes;
  const std::span<const uint8_t> escapes = in.Bytes(escapeCount);
  if (in.RanOut()) return Result::Failed("the run-length header is cut short");
  if (sourceLength > in.Remaining()) {
    return Result::Failed("the run-length data should be " + std::to_string(sourceLength) +
                          " bytes, but only " + std::to_string(in.Remaining()) + " follow");
  }
  const std::span<const uint8_t> source = in.Bytes(sourceLength);

  // The first of equal escape bytes takes the byte's meaning.
  std::array<uint8_t, 256> escapeOf{};
  for (std::size_t k = escapes.size(); k >= 1; --k) {
    escapeOf[escapes[k - 1]] = static_cast<uint8_t>(k);
  }
  const bool stageOne = (escapeByte & kNoStageOne) == 0 && escapes.size() >= kRunMarker;
  if (!stageOne) return ExpandEscapes(source, escapeOf, outputSize);
  const Result repeated = RepeatRuns(source, escapes[kRunMarker - 1]);
  if (!repeated) return repeated;
  return ExpandEscapes(*repeated, escapeOf, outputSize);
}

}  // namespace wb::shapes
