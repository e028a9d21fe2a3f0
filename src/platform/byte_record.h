// The program's own small files (journals, the recovery file's record): fixed-width
// little-endian fields and byte strings, a magic of eight bytes in front and, where a cut-off
// file must be told from a whole one, a check value at the end.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/files.h"

namespace wb::byte_record {

using Magic = std::array<char, 8>;

class Writer {
 public:
  explicit Writer(const Magic& magic) { bytes_.insert(bytes_.end(), magic.begin(), magic.end()); }
  Writer& U8(uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  Writer& U64(uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8)
      bytes_.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
  }
  // A length (16 bits) and the bytes.
  Writer& Text(std::string_view text) {
    bytes_.push_back(static_cast<uint8_t>(text.size() & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(text.size() >> 8));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  Writer& Bytes(std::span<const uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // The check value of everything so far, at the end.
  std::vector<uint8_t> Checked() {
    U64(ContentHash(bytes_));
    return std::move(bytes_);
  }
  std::vector<uint8_t> Done() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads the fields back in the order they were written; any read past the end fails the
// reader, and every later read gives nothing.
class Reader {
 public:
  // Nothing unless the bytes start with the magic (and, when checked, end with the check
  // value of what precedes it, which is then left out).
  static std::optional<Reader> Open(std::span<const uint8_t> bytes, const Magic& magic,
                                    bool checked) {
    if (bytes.size() < magic.size() + (checked ? 8 : 0)) return std::nullopt;
    if (!std::equal(magic.begin(), magic.end(), bytes.begin())) return std::nullopt;
    if (checked) {
      const std::span<const uint8_t> body = bytes.first(bytes.size() - 8);
      if (ByteReader(bytes.last(8)).U64() != ContentHash(body)) return std::nullopt;
      bytes = body;
    }
    return Reader(bytes.subspan(magic.size()));
  }

  bool Ok() const { return !in_.RanOut(); }
  std::span<const uint8_t> Rest() const { return in_.Rest(); }

  uint8_t U8() { return in_.U8(); }
  uint64_t U64() { return in_.U64(); }
  std::string Text() {
    const std::span<const uint8_t> text = in_.Bytes(in_.U16());
    return std::string(text.begin(), text.end());
  }
  std::span<const uint8_t> Bytes(uint64_t count) {
    // A count beyond what is left (also beyond what a size_t holds) fails the reader.
    return in_.Bytes(count > in_.Remaining() ? in_.Remaining() + 1
                                             : static_cast<std::size_t>(count));
  }

 private:
  explicit Reader(std::span<const uint8_t> bytes) : in_(bytes) {}
  ByteReader in_;
};

}  // namespace wb::byte_record
