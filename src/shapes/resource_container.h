// The resource container of the unpacked shape files (and of the car resource file): a u32
// total size, a u16 count N, N four-character ids, then N u32 offsets counted from the end of
// the offset table (byte 6 + 8N). A resource runs from its offset to the next greater offset
// of the table, or to the end of the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shapes/shape_result.h"

namespace wb::shapes {

class ResourceContainer {
 public:
  struct Entry {
    std::array<char, 4> id{};
    std::size_t offset = 0;  // in the container's bytes, the header counted
    std::size_t size = 0;
    std::string_view Id() const { return {id.data(), id.size()}; }
  };

  // Checks the header (the declared size is the size of the bytes, every offset lies within
  // them) and takes the bytes.
  static ShapeResult<ResourceContainer> Read(std::vector<uint8_t> bytes);

  const std::vector<Entry>& Entries() const { return entries_; }
  // The bytes of the first resource of that id, or nothing when there is none.
  std::optional<std::span<const uint8_t>> Find(std::string_view id) const;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<Entry> entries_;  // in the order of the table
};

}  // namespace wb::shapes
