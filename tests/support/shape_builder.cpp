/*
 * Assembles the bytes of packed shape files: run-length and prefix-code passes, the file header in
 * front of them, resource containers, and the bitmaps, colour maps and shapes that go inside. The
 * builders' calls gather state, and Build then lays out header and payload, taking an override
 * where one was set and the computed value otherwise. Multi-byte numbers are written low byte
 * first. PackTwoPasses shows the whole chain: a run-length pass is built, its bytes are the input
 * of a prefix-code pass, and PackedFile puts the file header in front.
 */
#include "support/shape_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace wb::test {
namespace {

void Put16(Bytes& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Keeps the low 24 bits only: 0x012345 is written as 45 23 01, and a size of 0x1000000 or more
// loses its top part.
void Put24(Bytes& bytes, std::size_t value) {
  for (int i = 0; i < 3; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Put32(Bytes& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Append(Bytes& bytes, const Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

constexpr uint8_t kRunLengthKind = 1;
constexpr uint8_t kPrefixCodeKind = 2;

}  // namespace

// --- Run-length pass -------------------------------------------------------------------------

RunLengthPassBuilder& RunLengthPassBuilder::Escapes(Bytes escapes) {
  escapes_ = std::move(escapes);
  return *this;
}

RunLengthPassBuilder& RunLengthPassBuilder::SkipStageOne(bool skip) {
  skipStageOne_ = skip;
  return *this;
}

// k counts from 1, as the escapes do in the format. Escapes() has to be called before the run
// methods, since they look the byte up at once and throw when it is not there.
uint8_t RunLengthPassBuilder::Escape(std::size_t k) const {
  if (k < 1 || k > escapes_.size()) throw std::invalid_argument("no such escape byte");
  return escapes_[k - 1];
}

RunLengthPassBuilder& RunLengthPassBuilder::Literal(Bytes bytes) {
  unpacked_ += bytes.size();
  Append(data_, bytes);
  return *this;
}

RunLengthPassBuilder& RunLengthPassBuilder::CountedRun(uint8_t count, uint8_t value) {
  data_.insert(data_.end(), {Escape(1), count, value});
  unpacked_ += count;
  return *this;
}

RunLengthPassBuilder& RunLengthPassBuilder::LongRun(uint16_t count, uint8_t value) {
  data_.push_back(Escape(3));
  Put16(data_, count);
  data_.push_back(value);
  unpacked_ += count;
  return *this;
}

// With k = 2 this writes a single copy, which is how a data byte that equals an escape can be
// stored.
RunLengthPassBuilder& RunLengthPassBuilder::ShortRun(std::size_t k, uint8_t value) {
  if (k == 1 || k == 3) throw std::invalid_argument("escapes 1 and 3 take a count");
  data_.insert(data_.end(), {Escape(k), value});
  unpacked_ += k - 1;
  return *this;
}

// The run {1, 2, 3} with count 4 is stored as escape 2, 1, 2, 3, escape 2, 4 and adds 3 * 4 = 12
// to the unpacked size.
RunLengthPassBuilder& RunLengthPassBuilder::RepeatedRun(Bytes run, uint8_t count,
                                                        std::size_t unpackedRunSize) {
  data_.push_back(Escape(2));
  Append(data_, run);
  data_.insert(data_.end(), {Escape(2), count});
  unpacked_ += unpackedRunSize * count;
  return *this;
}

// Takes no view of the bytes: with the default size of 0 they leave the computed output size as it
// was.
RunLengthPassBuilder& RunLengthPassBuilder::Raw(Bytes bytes, std::size_t unpacked) {
  Append(data_, bytes);
  unpacked_ += unpacked;
  return *this;
}

RunLengthPassBuilder& RunLengthPassBuilder::OutputSize(std::size_t size) {
  outputSize_ = size;
  return *this;
}

RunLengthPassBuilder& RunLengthPassBuilder::SourceLength(std::size_t length) {
  sourceLength_ = length;
  return *this;
}

Bytes RunLengthPassBuilder::Build() const {
  Bytes bytes{kRunLengthKind};
  Put24(bytes, outputSize_.value_or(unpacked_));
  // The source length covers the encoded data alone, not the escape bytes written between the
  // header and it.
  Put24(bytes, sourceLength_.value_or(data_.size()));
  bytes.push_back(0);  // unused
  // The number of escapes shares its byte with the skip flag in bit 7: three escapes with stage 1
  // skipped give 0x83.
  bytes.push_back(static_cast<uint8_t>(escapes_.size() | (skipStageOne_ ? 0x80 : 0)));
  Append(bytes, escapes_);
  Append(bytes, data_);
  return bytes;
}

// --- Prefix-code pass ------------------------------------------------------------------------

PrefixCodePassBuilder& PrefixCodePassBuilder::Code(
    std::vector<std::pair<uint8_t, std::size_t>> widths) {
  // The sort must be stable: symbols of equal width keep the caller's order, and that order
  // decides which code each one gets.
  std::stable_sort(widths.begin(), widths.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  symbols_.clear();
  uint64_t code = 0;
  std::size_t width = widths.empty() ? 0 : widths.front().second;
  for (const auto& [value, symbolWidth] : widths) {
    // Going to a wider code appends zero bits to the next free code. Widths 1, 2, 2 give 0, then 1
    // shifted to 10, then 11, so no code is the start of another.
    code <<= (symbolWidth - width);
    width = symbolWidth;
    symbols_.push_back({value, width, code});
    ++code;
  }
  return *this;
}

PrefixCodePassBuilder& PrefixCodePassBuilder::Additive(bool additive) {
  additive_ = additive;
  return *this;
}

const PrefixCodePassBuilder::Symbol& PrefixCodePassBuilder::SymbolOf(uint8_t value) const {
  for (const Symbol& symbol : symbols_) {
    if (symbol.value == value) return symbol;
  }
  throw std::invalid_argument("a byte the code has no code for");
}

// Writes the highest of the width bits first, so code 2 of width 3 goes out as 0, 1, 0.
void PrefixCodePassBuilder::PutBits(uint64_t code, std::size_t width) {
  for (std::size_t i = width; i >= 1; --i) bits_.push_back(((code >> (i - 1)) & 1) != 0);
}

PrefixCodePassBuilder& PrefixCodePassBuilder::Encode(const Bytes& output) {
  for (const uint8_t byte : output) {
    // The difference wraps modulo 256: after 250, the byte 4 is stored as 10. previous_ lives on
    // between calls, so several Encode calls form one continuous output.
    const uint8_t value = additive_ ? static_cast<uint8_t>(byte - previous_) : byte;
    const Symbol& symbol = SymbolOf(value);
    PutBits(symbol.code, symbol.width);
    previous_ = byte;
    ++encoded_;
  }
  return *this;
}

// Replaces a code set earlier. It collects the values from the same previous_ and additive_ that
// Encode will start with, so Additive() must be called first or the differences would have no
// code.
PrefixCodePassBuilder& PrefixCodePassBuilder::ForBytes(const Bytes& output) {
  std::array<bool, 256> used{};
  uint8_t previous = previous_;
  for (const uint8_t byte : output) {
    used[additive_ ? static_cast<uint8_t>(byte - previous) : byte] = true;
    previous = byte;
  }
  std::vector<uint8_t> values;
  for (std::size_t v = 0; v < 256; ++v) {
    if (used[v]) values.push_back(static_cast<uint8_t>(v));
  }
  // Finds the smallest width that gives every value its own code: 5 values need 3 bits, since 2
  // bits hold only 4. One value, or none, still takes width 1.
  std::size_t width = 1;
  while ((std::size_t{1} << width) < values.size()) ++width;
  std::vector<std::pair<uint8_t, std::size_t>> widths;
  for (const uint8_t value : values) widths.emplace_back(value, width);
  Code(std::move(widths));
  return Encode(output);
}

PrefixCodePassBuilder& PrefixCodePassBuilder::LongestWidth(std::size_t width) {
  longestWidth_ = width;
  return *this;
}

PrefixCodePassBuilder& PrefixCodePassBuilder::OutputSize(std::size_t size) {
  outputSize_ = size;
  return *this;
}

PrefixCodePassBuilder& PrefixCodePassBuilder::CountOfWidth(std::size_t width, uint8_t count) {
  countOverrides_.emplace_back(width, count);
  return *this;
}

PrefixCodePassBuilder& PrefixCodePassBuilder::CutStreamTo(std::size_t bytes) {
  cutStreamTo_ = bytes;
  return *this;
}

PrefixCodePassBuilder& PrefixCodePassBuilder::RawBits(std::string_view bits) {
  // A character other than '1' appends a zero bit. These bits do not add to encoded_, so the
  // output size in the header stays the same.
  for (const char bit : bits) bits_.push_back(bit == '1');
  return *this;
}

Bytes PrefixCodePassBuilder::Build() const {
  std::size_t longest = 0;
  for (const Symbol& symbol : symbols_) longest = std::max(longest, symbol.width);
  longest = longestWidth_.value_or(longest);
  Bytes counts(longest, 0);
  for (const Symbol& symbol : symbols_) {
    // Entry 0 counts the codes of width 1. When LongestWidth() is below a symbol's width, that
    // symbol is left out of the counts, yet its value is still written in the table below.
    if (symbol.width <= longest) ++counts[symbol.width - 1];
  }
  // Applied after the longest width is settled; at() throws for a width outside 1 to longest. A
  // later override of the same width wins.
  for (const auto& [width, count] : countOverrides_) counts.at(width - 1) = count;

  Bytes bytes{kPrefixCodeKind};
  Put24(bytes, outputSize_.value_or(encoded_));
  bytes.push_back(static_cast<uint8_t>(longest | (additive_ ? 0x80 : 0)));
  Append(bytes, counts);
  for (const Symbol& symbol : symbols_) bytes.push_back(symbol.value);
  // Rounds up to whole bytes: 9 bits take 2 bytes. Bits fill each byte from the top, and the
  // unused ones at the end stay 0.
  Bytes stream((bits_.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits_.size(); ++i) {
    if (bits_[i]) stream[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
  }
  // The min keeps resize from padding the stream with zeros when the limit is above its length.
  if (cutStreamTo_) stream.resize(std::min(stream.size(), *cutStreamTo_));
  Append(bytes, stream);
  return bytes;
}

// --- Packed files ----------------------------------------------------------------------------

Bytes PackedFile(std::size_t passes, std::size_t finalSize, const Bytes& firstPass) {
  Bytes bytes;
  bytes.reserve(4 + firstPass.size());
  bytes.push_back(static_cast<uint8_t>(0x80 | passes));
  Put24(bytes, finalSize);
  Append(bytes, firstPass);
  return bytes;
}

Bytes PackTwoPasses(const Bytes& bytes) {
  // Three escape bytes that the data does not hold, where there are such.
  std::array<bool, 256> used{};
  for (const uint8_t byte : bytes) used[byte] = true;
  Bytes escapes;
  // Stops at 1, so 0 is not picked in this pass even when the data lacks it.
  for (std::size_t v = 255; v >= 1 && escapes.size() < 3; --v) {
    if (!used[v]) escapes.push_back(static_cast<uint8_t>(v));
  }
  // Reached with escapes missing only when the data uses nearly every byte value. It then takes
  // values that do occur, which the loop below has to store through ShortRun.
  for (std::size_t v = 255; escapes.size() < 3; --v) {
    if (std::find(escapes.begin(), escapes.end(), v) == escapes.end()) {
      escapes.push_back(static_cast<uint8_t>(v));
    }
  }
  RunLengthPassBuilder runLength;
  // Stage 1 reads escape 2 as the mark of a repeated run; skipping it leaves that escape free for
  // single bytes.
  runLength.Escapes(escapes).SkipStageOne();
  for (std::size_t i = 0; i < bytes.size();) {
    // The count stops at 0xFFFF, the most a LongRun can hold, so 70000 equal bytes become runs of
    // 65535 and 4465.
    std::size_t run = 1;
    while (i + run < bytes.size() && bytes[i + run] == bytes[i] && run < 0xFFFF) ++run;
    const uint8_t value = bytes[i];
    // A counted run takes 3 bytes, so it starts to save at 4 copies. Shorter runs go out one byte
    // per turn, and i moves on by 1 only.
    if (run >= 4) {
      if (run <= 255) {
        runLength.CountedRun(static_cast<uint8_t>(run), value);
      } else {
        runLength.LongRun(static_cast<uint16_t>(run), value);
      }
      i += run;
    } else if (std::find(escapes.begin(), escapes.end(), value) != escapes.end()) {
      runLength.ShortRun(2, value);  // with no stage 1, escape 2 is one copy
      ++i;
    } else {
      runLength.Literal({value});
      ++i;
    }
  }
  const Bytes inner = runLength.Build();
  // Two sizes are in play: the file header states the size of the original bytes, while the
  // prefix-code pass states that of inner, which it unpacks to.
  return PackedFile(2, bytes.size(), PrefixCodePassBuilder().ForBytes(inner).Build());
}

// --- Resource containers, bitmaps, shapes ----------------------------------------------------

ResourceFileBuilder& ResourceFileBuilder::Add(std::string_view id, Bytes bytes) {
  // Ids are written back to back with no length or terminator, so another size would shift the
  // offsets and data behind them.
  if (id.size() != 4) throw std::invalid_argument("a resource id has four characters");
  resources_.emplace_back(std::string(id), std::move(bytes));
  return *this;
}

ResourceFileBuilder& ResourceFileBuilder::DeclaredSize(uint32_t size) {
  declaredSize_ = size;
  return *this;
}

ResourceFileBuilder& ResourceFileBuilder::Offset(std::size_t entry, uint32_t offset) {
  offsets_.emplace_back(entry, offset);
  return *this;
}

ResourceFileBuilder& ResourceFileBuilder::Count(uint16_t count) {
  count_ = count;
  return *this;
}

ResourceFileBuilder& ResourceFileBuilder::TruncateTo(std::size_t size) {
  truncateTo_ = size;
  return *this;
}

Bytes ResourceFileBuilder::Build() const {
  Bytes data;
  std::vector<uint32_t> offsets;
  for (const auto& [id, bytes] : resources_) {
    // Offsets count from the start of the data area, not of the file: the first resource is at 0,
    // and after one of 10 bytes the next is at 10.
    offsets.push_back(static_cast<uint32_t>(data.size()));
    Append(data, bytes);
  }
  // Replaces only the number in the table; the data stays where it is. at() throws when the entry
  // does not exist.
  for (const auto& [entry, offset] : offsets_) offsets.at(entry) = offset;
  Bytes file;
  // Six bytes of size and count, then a 4-byte id and a 4-byte offset per resource: two resources
  // of 10 and 20 bytes give 6 + 16 + 30 = 52. TruncateTo() does not change this number.
  const std::size_t size = 6 + 8 * resources_.size() + data.size();
  Put32(file, declaredSize_.value_or(static_cast<uint32_t>(size)));
  Put16(file, count_.value_or(static_cast<uint16_t>(resources_.size())));
  for (const auto& [id, bytes] : resources_) file.insert(file.end(), id.begin(), id.end());
  for (const uint32_t offset : offsets) Put32(file, offset);
  Append(file, data);
  if (truncateTo_) file.resize(std::min(file.size(), *truncateTo_));
  return file;
}

Bytes BitmapResource(uint16_t width, uint16_t height, uint16_t x, uint16_t y, const Bytes& pixels,
                     StoredOrder order) {
  if (pixels.size() != std::size_t{width} * height) {
    throw std::invalid_argument("a bitmap needs width x height pixels");
  }
  Bytes bytes;
  Put16(bytes, width);
  Put16(bytes, height);
  Put16(bytes, 0);
  Put16(bytes, 0);
  Put16(bytes, x);
  Put16(bytes, y);
  const uint8_t flags = order == StoredOrder::kColumns             ? 0x10
                        : order == StoredOrder::kInterlacedColumns ? 0x20
                                                                   : 0x00;
  // Completes the 16-byte header, with the pixel order in byte 14.
  bytes.insert(bytes.end(), {0, 0, flags, 0});
  auto at = [&](std::size_t column, std::size_t row) { return pixels[row * width + column]; };
  if (order == StoredOrder::kRows) {
    Append(bytes, pixels);
    return bytes;
  }
  for (std::size_t column = 0; column < width; ++column) {
    if (order == StoredOrder::kColumns) {
      for (std::size_t row = 0; row < height; ++row) bytes.push_back(at(column, row));
    } else {
      // Even rows come first, then odd ones, within each column: a height of 5 is stored as rows
      // 0, 2, 4, 1, 3.
      for (std::size_t row = 0; row < height; row += 2) bytes.push_back(at(column, row));
      for (std::size_t row = 1; row < height; row += 2) bytes.push_back(at(column, row));
    }
  }
  return bytes;
}

Bytes ColourMapResource(const std::array<uint8_t, 256>& pairs) {
  Bytes bytes(16 + pairs.size(), 0);
  std::copy(pairs.begin(), pairs.end(), bytes.begin() + 16);
  return bytes;
}

std::array<uint8_t, 256> PlainColourPairs() {
  std::array<uint8_t, 256> pairs{};
  for (std::size_t i = 0; i < 256; ++i) {
    const auto colour = static_cast<uint8_t>(i % 16);
    // Index 0x25 gives 0x55, the same colour on both squares, while 0x85 gives 0x5F.
    pairs[i] = i >= 0x80 && i < 0x90 ? static_cast<uint8_t>(colour << 4 | 15)
                                     : static_cast<uint8_t>(colour << 4 | colour);
  }
  return pairs;
}

ShapeBuilder& ShapeBuilder::PaintJobs(uint8_t count) {
  paintJobs_ = count;
  return *this;
}

ShapeBuilder& ShapeBuilder::Vertex(int16_t x, int16_t y, int16_t z) {
  vertices_.push_back({x, y, z});
  return *this;
}

ShapeBuilder& ShapeBuilder::Primitive(uint8_t type, std::vector<uint8_t> vertices, uint8_t flags) {
  primitives_.push_back({{type, flags}, std::move(vertices)});
  return *this;
}

// Both counts are single bytes, so 255 vertices and 255 primitives are the most a shape can state.
// Three vertices and one triangle with one paint job take 4 + 18 + 8 + 6 = 36 bytes.
Bytes ShapeBuilder::Build() const {
  Bytes bytes{static_cast<uint8_t>(vertices_.size()), static_cast<uint8_t>(primitives_.size()),
              paintJobs_, 0};
  for (const auto& vertex : vertices_) {
    for (const int16_t coordinate : vertex) Put16(bytes, static_cast<uint16_t>(coordinate));
  }
  for (std::size_t i = 0; i < 2 * primitives_.size(); ++i) Put32(bytes, 0);  // culling
  for (const auto& [head, vertices] : primitives_) {
    bytes.insert(bytes.end(), head.begin(), head.end());
    // One material byte per paint job, read here and not in Primitive(), so PaintJobs() may be
    // called at any point before Build().
    bytes.insert(bytes.end(), paintJobs_, 0);
    Append(bytes, vertices);
  }
  return bytes;
}

std::filesystem::path WriteShapeFile(const std::filesystem::path& folder, std::string_view name,
                                     const Bytes& bytes) {
  const std::filesystem::path path = folder / std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state and makes the write do nothing, so this
  // check also catches a folder that does not exist.
  if (!out) throw std::runtime_error("could not write " + path.string());
  return path;
}

}  // namespace wb::test
