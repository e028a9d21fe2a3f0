// The prefix-code pass: a canonical prefix code read most significant bit first.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/byte_reader.h"
#include "shapes/unpack_passes.h"

namespace wb::shapes {
namespace {

using Result = ShapeResult<std::vector<uint8_t>>;

constexpr uint8_t kAdditive = 0x80;
constexpr uint8_t kWidthBits = 0x7F;
// Codes of up to 63 bits keep every code and first code of a width in 64 bits; a stream of a
// few megabytes never needs more than about 30.
constexpr std::size_t kWidestCode = 63;

// The codes of each width are consecutive numbers; the first code of width w + 1 is (the
// first of width w plus their number) shifted left by one, the first of width 1 being 0.
struct CanonicalCode {
  std::span<const uint8_t> counts;  // counts[w - 1] codes of width w
  std::span<const uint8_t> alphabet;
};

// Whether the counts leave room for every code: at width w there are 2^w numbers, less those
// that longer codes' prefixes and the shorter codes took.
std::string CheckCodeSpace(std::span<const uint8_t> counts) {
  uint64_t left = 1;  // numbers of the current width no shorter code starts
  for (std::size_t w = 1; w <= counts.size(); ++w) {
    const uint8_t count = counts[w - 1];
    if (count != 0 && w > kWidestCode) {
      return "it has codes of " + std::to_string(w) + " bits, more than the " +
             std::to_string(kWidestCode) + " it may have";
    }
    // Past 2^62 numbers no count of a byte can use them up.
    left = left >= (uint64_t{1} << 62) ? left : 2 * left;
    if (count > left) {
      return "it has more codes of " + std::to_string(w) + " bits than there are numbers left";
    }
    left -= count;
  }
  return "";
}

// The bits of the stream, most significant first, taken through a 64-bit buffer whose top
// bit is the next one, so that a look-up of the next bits costs no reads of the bytes.
class BitStream {
 public:
  explicit BitStream(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // The next bit, or -1 at the end.
  int Next() {
    if (buffered_ == 0) Refill();
    if (buffered_ == 0) return -1;
    const int bit = static_cast<int>(buffer_ >> 63);
    Skip(1);
    return bit;
  }
  // The next count bits (1 to 16) as a number, zeros past the end; nothing is taken.
  uint32_t Peek(unsigned count) {
    if (buffered_ < count) Refill();
    return static_cast<uint32_t>(buffer_ >> (64 - count));
  }
  // Takes count bits of those buffered.
  void Skip(unsigned count) {
    buffer_ <<= count;
    buffered_ -= count;
    taken_ += count;
  }
  std::size_t Remaining() const { return buffered_ + 8 * (bytes_.size() - next_); }
  std::size_t Position() const { return taken_; }

 private:
  void Refill() {
    while (buffered_ <= 56 && next_ < bytes_.size()) {
      buffer_ |= uint64_t{bytes_[next_++]} << (56 - buffered_);
      buffered_ += 8;
    }
  }

  std::span<const uint8_t> bytes_;
  std::size_t next_ = 0;  // the first byte not buffered
  uint64_t buffer_ = 0;
  unsigned buffered_ = 0;
  std::size_t taken_ = 0;
};

// The index in the alphabet of the next code, read bit by bit, or a negative value: -1 at the
// end of the stream, -2 for a code that no symbol has.
int64_t NextSymbol(BitStream& bits, const CanonicalCode& code) {
  uint64_t value = 0;
  uint64_t first = 0;  // the first code of the width
  uint64_t index = 0;  // the alphabet index of that code
  for (const uint8_t count : code.counts) {
    const int bit = bits.Next();
    if (bit < 0) return -1;
    value |= static_cast<uint64_t>(bit);
    if (value - first < count) return static_cast<int64_t>(index + (value - first));
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -2;
}

// Codes of up to kTableBits bits are found in one look-up of the next kTableBits bits: the
// entry of each number holds the alphabet index and the width of the code it starts with, or
// width 0 where a longer code (or none) starts, which is then read bit by bit.
constexpr std::size_t kTableBits = 10;

struct TableEntry {
  uint16_t symbol = 0;  // at most 127 widths of 255 codes
  uint8_t width = 0;
};

class CodeTable {
 public:
  explicit CodeTable(const CanonicalCode& code)
      : code_(code),
        bits_(static_cast<unsigned>(std::min(code.counts.size(), kTableBits))),
        entries_(std::size_t{1} << bits_) {
    uint64_t first = 0;
    uint16_t index = 0;
    for (std::size_t width = 1; width <= bits_; ++width) {
      const uint8_t count = code.counts[width - 1];
      for (uint64_t c = first; c < first + count; ++c, ++index) {
        const std::size_t shift = bits_ - width;
        for (uint64_t n = c << shift; n < (c + 1) << shift; ++n) {
          entries_[n] = {index, static_cast<uint8_t>(width)};
        }
      }
      first = (first + count) << 1;
    }
  }

  int64_t Next(BitStream& bits) const {
    if (bits_ > 0) {
      const TableEntry entry = entries_[bits.Peek(bits_)];
      if (entry.width != 0 && entry.width <= bits.Remaining()) {
        bits.Skip(entry.width);
        return entry.symbol;
      }
    }
    return NextSymbol(bits, code_);
  }

 private:
  const CanonicalCode& code_;
  unsigned bits_;
  std::vector<TableEntry> entries_;
};

}  // namespace

Result PrefixCodePass(std::span<const uint8_t> pass, std::size_t outputSize) {
  ByteReader in(pass);
  in.Skip(kPassHeaderSize);
  const uint8_t widthByte = in.U8();
  const bool additive = (widthByte & kAdditive) != 0;
  CanonicalCode code;
  code.counts = in.Bytes(widthByte & kWidthBits);
  if (in.RanOut()) return Result::Failed("the prefix-code header is cut short");
  if (std::string fault = CheckCodeSpace(code.counts); !fault.empty()) {
    return Result::Failed("the prefix code is not valid: " + fault);
  }
  std::size_t symbols = 0;
  for (const uint8_t count : code.counts) symbols += count;
  code.alphabet = in.Bytes(symbols);
  if (in.RanOut()) {
    return Result::Failed("the prefix code's alphabet of " + std::to_string(symbols) +
                          " bytes is cut short");
  }

  std::vector<uint8_t> out(outputSize);
  BitStream bits(in.Rest());
  const CodeTable table(code);
  uint8_t previous = 0;
  for (std::size_t n = 0; n < outputSize; ++n) {
    const std::size_t at = bits.Position();
    const int64_t symbol = table.Next(bits);
    if (symbol == -1) {
      return Result::Failed("the bit stream ends after " + std::to_string(n) + " of its " +
                            std::to_string(outputSize) + " bytes");
    }
    if (symbol < 0) {
      return Result::Failed("the bit stream has a code that no byte has, at bit " +
                            std::to_string(at));
    }
    uint8_t value = code.alphabet[static_cast<std::size_t>(symbol)];
    if (additive) value = static_cast<uint8_t>(value + previous);
    out[n] = value;
    previous = value;
  }
  return Result::Ok(std::move(out));
}

}  // namespace wb::shapes
