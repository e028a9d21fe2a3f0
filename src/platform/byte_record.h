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
      Reader tail(bytes.last(8));
      if (tail.U64() != ContentHash(body)) return std::nullopt;
      bytes = body;
    }
    return Reader(bytes.subspan(magic.size()));
  }

  bool Ok() const { return ok_; }
  std::span<const uint8_t> Rest() const { return ok_ ? bytes_ : std::span<const uint8_t>(); }

  uint8_t U8() {
    const std::span<const uint8_t> field = Take(1);
    return field.empty() ? 0 : field[0];
  }
  uint64_t U64() {
    const std::span<const uint8_t> field = Take(8);
    uint64_t value = 0;
    for (std::size_t i = field.size(); i-- > 0;) value = (value << 8) | field[i];
    return value;
  }
  std::string Text() {
    const std::span<const uint8_t> length = Take(2);
    if (length.empty()) return {};
    const std::span<const uint8_t> text =
        Take(static_cast<std::size_t>(length[0] | length[1] << 8));
    return std::string(text.begin(), text.end());
  }
  std::span<const uint8_t> Bytes(uint64_t count) {
    return count > bytes_.size() ? Take(bytes_.size() + 1) : Take(static_cast<std::size_t>(count));
  }

 private:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  std::span<const uint8_t> Take(std::size_t count) {
    if (!ok_ || count > bytes_.size()) {
      ok_ = false;
      return {};
    }
    const std::span<const uint8_t> field = bytes_.first(count);
    bytes_ = bytes_.subspan(count);
    return field;
  }
  std::span<const uint8_t> bytes_;
  bool ok_ = true;
};

}  // namespace wb::byte_record
