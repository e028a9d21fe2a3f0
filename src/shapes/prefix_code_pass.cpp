// The prefix-code pass: a canonical prefix code read most significant bit first.
#include <cstdint>
#include <string>

#include "shapes/byte_reader.h"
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

class BitStream {
 public:
  explicit BitStream(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // The next bit, or -1 at the end.
  int Next() {
    if (bit_ / 8 >= bytes_.size()) return -1;
    const int value = (bytes_[bit_ / 8] >> (7 - bit_ % 8)) & 1;
    ++bit_;
    return value;
  }
  std::size_t Position() const { return bit_; }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t bit_ = 0;
};

// The index in the alphabet of the next code, or a negative value: -1 at the end of the
// stream, -2 for a code that no symbol has.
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

  std::vector<uint8_t> out;
  out.reserve(outputSize);
  BitStream bits(in.Rest());
  uint8_t previous = 0;
  while (out.size() < outputSize) {
    const std::size_t at = bits.Position();
    const int64_t symbol = NextSymbol(bits, code);
    if (symbol == -1) {
      return Result::Failed("the bit stream ends after " + std::to_string(out.size()) + " of its " +
                            std::to_string(outputSize) + " bytes");
    }
    if (symbol < 0) {
      return Result::Failed("the bit stream has a code that no byte has, at bit " +
                            std::to_string(at));
    }
    uint8_t value = code.alphabet[static_cast<std::size_t>(symbol)];
    if (additive) value = static_cast<uint8_t>(value + previous);
    out.push_back(value);
    previous = value;
  }
  return Result::Ok(std::move(out));
}

}  // namespace wb::shapes
