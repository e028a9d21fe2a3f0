// Builds shape files for tests (and the demo garage), so that every fixture says what it
// holds. There is no packer: the pass builders write the run-length escapes and the prefix
// code's bits exactly as a test spells them out, and work out the sizes in the headers,
// which a test may then override to make a fault on purpose.
//
//   const auto rle = RunLengthPassBuilder().Escapes({0xF0, 0xF1, 0xF2})
//                        .Literal({1, 2}).CountedRun(5, 7).Build();   // 1 2 7 7 7 7 7
//   const auto file = PackedFile({PrefixCodePassBuilder().ForBytes(rle).Build()},
//                                expectedSize);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wb::test {

using Bytes = std::vector<uint8_t>;

// One run-length pass. The escapes are the pass's escape bytes (escape k is Escapes()[k - 1]);
// each encoding call appends the bytes it names and counts the bytes they unpack to.
class RunLengthPassBuilder {
 public:
  RunLengthPassBuilder& Escapes(Bytes escapes);
  // The pass's escape byte E has bit 7 set: the data is not read by stage 1.
  RunLengthPassBuilder& SkipStageOne(bool skip = true);

  // Bytes copied as they are (none of them an escape, or the pass means something else).
  RunLengthPassBuilder& Literal(Bytes bytes);
  // Escape 1, a count byte and the value: count copies.
  RunLengthPassBuilder& CountedRun(uint8_t count, uint8_t value);
  // Escape 3, a 16-bit count and the value.
  RunLengthPassBuilder& LongRun(uint16_t count, uint8_t value);
  // Escape k (2, or 4 and more) and the value: k - 1 copies.
  RunLengthPassBuilder& ShortRun(std::size_t k, uint8_t value);
  // Stage 1: escape 2, the run, escape 2, the count: the run count times in all. The run's
  // bytes are read by stage 2 afterwards like any other (escapes in them expand there), so
  // the size it adds is given by the caller: what one copy of the run unpacks to.
  RunLengthPassBuilder& RepeatedRun(Bytes run, uint8_t count, std::size_t unpackedRunSize);
  RunLengthPassBuilder& RepeatedRun(Bytes run, uint8_t count) {
    const std::size_t size = run.size();
    return RepeatedRun(std::move(run), count, size);
  }
  // Any bytes, counted as unpacking to `unpacked` bytes.
  RunLengthPassBuilder& Raw(Bytes bytes, std::size_t unpacked = 0);

  // Overrides of the header fields the builder works out.
  RunLengthPassBuilder& OutputSize(std::size_t size);
  RunLengthPassBuilder& SourceLength(std::size_t length);

  // The size the encoded bytes unpack to.
  std::size_t UnpackedSize() const { return unpacked_; }
  Bytes Build() const;

 private:
  uint8_t Escape(std::size_t k) const;

  Bytes escapes_;
  bool skipStageOne_ = false;
  Bytes data_;
  std::size_t unpacked_ = 0;
  std::optional<std::size_t> outputSize_;
  std::optional<std::size_t> sourceLength_;
};

// One prefix-code pass: the code is given as (byte, width) pairs and made canonical (codes of
// one width in the order given, shortest first); Encode appends the codes of bytes.
class PrefixCodePassBuilder {
 public:
  PrefixCodePassBuilder& Code(std::vector<std::pair<uint8_t, std::size_t>> widths);
  // Each value is added to the previous output byte: Encode then writes the differences,
  // which must all be in the code.
  PrefixCodePassBuilder& Additive(bool additive = true);
  // The output bytes, encoded (differences when additive).
  PrefixCodePassBuilder& Encode(const Bytes& output);
  // A code of equal widths for the distinct bytes (or differences) of output, then Encode.
  PrefixCodePassBuilder& ForBytes(const Bytes& output);

  // Overrides: the longest width L written (more zero counts, or fewer), the output size, the
  // bit stream cut to a number of bytes.
  PrefixCodePassBuilder& LongestWidth(std::size_t width);
  PrefixCodePassBuilder& OutputSize(std::size_t size);
  PrefixCodePassBuilder& CountOfWidth(std::size_t width, uint8_t count);
  PrefixCodePassBuilder& CutStreamTo(std::size_t bytes);
  // Bits appended to the stream as they are ("0110").
  PrefixCodePassBuilder& RawBits(std::string_view bits);

  Bytes Build() const;

 private:
  struct Symbol {
    uint8_t value;
    std::size_t width;
    uint64_t code;
  };
  const Symbol& SymbolOf(uint8_t value) const;
  void PutBits(uint64_t code, std::size_t width);

  std::vector<Symbol> symbols_;  // canonical order
  bool additive_ = false;
  uint8_t previous_ = 0;
  std::vector<bool> bits_;
  std::size_t encoded_ = 0;
  std::optional<std::size_t> longestWidth_;
  std::optional<std::size_t> outputSize_;
  std::vector<std::pair<std::size_t, uint8_t>> countOverrides_;
  std::optional<std::size_t> cutStreamTo_;
};

// A packed file of several passes: the header (0x80 + pass count, the final size) and the
// first pass's bytes, whose output is the second pass, and so on.
Bytes PackedFile(std::size_t passes, std::size_t finalSize, const Bytes& firstPass);
// The usual packed file: the bytes run-length packed (no escape in them but the ones the
// builder picks), then prefix-coded, in a two-pass file; it unpacks to `bytes`.
Bytes PackTwoPasses(const Bytes& bytes);

// A resource container: resources in the order added, each at the offset after the one
// before. Overrides make faults.
class ResourceFileBuilder {
 public:
  ResourceFileBuilder& Add(std::string_view id, Bytes bytes);
  ResourceFileBuilder& DeclaredSize(uint32_t size);
  ResourceFileBuilder& Offset(std::size_t entry, uint32_t offset);
  ResourceFileBuilder& Count(uint16_t count);
  ResourceFileBuilder& TruncateTo(std::size_t size);
  Bytes Build() const;

 private:
  std::vector<std::pair<std::string, Bytes>> resources_;
  std::optional<uint32_t> declaredSize_;
  std::vector<std::pair<std::size_t, uint32_t>> offsets_;
  std::optional<uint16_t> count_;
  std::optional<std::size_t> truncateTo_;
};

enum class StoredOrder { kRows, kColumns, kInterlacedColumns };

// A bitmap resource: `pixels` row by row (width x height of them), stored in `order`.
Bytes BitmapResource(uint16_t width, uint16_t height, uint16_t x, uint16_t y, const Bytes& pixels,
                     StoredOrder order = StoredOrder::kRows);
// "!eg0": the 16-byte header and the 256 pairs of colours (high four bits where x + y is
// even, low four bits where it is odd).
Bytes ColourMapResource(const std::array<uint8_t, 256>& pairs);
// The map every test dashboard uses: index i shows plain colour i % 16, except that index
// 0x80 + i dithers colours i % 16 (even squares) and 15 (odd squares).
std::array<uint8_t, 256> PlainColourPairs();

// A 3D shape resource.
class ShapeBuilder {
 public:
  ShapeBuilder& PaintJobs(uint8_t count);
  ShapeBuilder& Vertex(int16_t x, int16_t y, int16_t z);
  // A primitive with every material byte 0 (one per paint job).
  ShapeBuilder& Primitive(uint8_t type, std::vector<uint8_t> vertices, uint8_t flags = 0);
  Bytes Build() const;

 private:
  uint8_t paintJobs_ = 1;
  std::vector<std::array<int16_t, 3>> vertices_;
  std::vector<std::pair<std::array<uint8_t, 2>, std::vector<uint8_t>>> primitives_;
};

// Writes bytes to folder/name; returns the path.
std::filesystem::path WriteShapeFile(const std::filesystem::path& folder, std::string_view name,
                                     const Bytes& bytes);

}  // namespace wb::test
