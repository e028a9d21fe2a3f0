// Little-endian fields read off a span of bytes, never past its end: a read that would go
// past it gives zeros and marks the reader as run out, so a parser reads a record's fields
// and then asks once whether they were all there. The shape files' readers and the program's
// own small files (byte_record.h) read with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace wb {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t U8() { return Has(1) ? bytes_[position_++] : Exhaust(); }
  uint16_t U16() {
    const uint16_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U24() {
    const uint32_t low = U16();
    return low | (uint32_t{U8()} << 16);
  }
  uint32_t U32() {
    const uint32_t low = U16();
    return low | (uint32_t{U16()} << 16);
  }
  uint64_t U64() {
    const uint64_t low = U32();
    return low | (uint64_t{U32()} << 32);
  }
  // The next count bytes, or an empty span (and run out) when fewer are left.
  std::span<const uint8_t> Bytes(std::size_t count) {
    if (!Has(count)) {
      Exhaust();
      return {};
    }
    const std::span<const uint8_t> taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }
  void Skip(std::size_t count) { Bytes(count); }

  bool Has(std::size_t count) const { return !ranOut_ && count <= bytes_.size() - position_; }
  // Whether a read asked for more than there was.
  bool RanOut() const { return ranOut_; }
  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return ranOut_ ? 0 : bytes_.size() - position_; }
  std::span<const uint8_t> Rest() const {
    return bytes_.subspan(ranOut_ ? bytes_.size() : position_);
  }

 private:
  uint8_t Exhaust() {
    ranOut_ = true;
    position_ = bytes_.size();
    return 0;
  }

  std::span<const uint8_t> bytes_;
  std::size_t position_ = 0;
  bool ranOut_ = false;
};

}  // namespace wb
