/*
 * Turns the raw bytes of a container into a table of entries, each with a position and a size,
 * that can be searched by id. Reading checks the header and each offset first, then derives the
 * sizes, which the file does not store, from the sorted offsets. The bytes move into the container
 * last, since the reader and the id span look into them until then.
 */
#include "shapes/resource_container.h"

#include <algorithm>
#include <utility>

#include "platform/byte_reader.h"

namespace wb::shapes {
namespace {

constexpr std::size_t kFixedHeader = 6;  // total size and count
constexpr std::size_t kEntryHeader = 8;  // id and offset

std::string IdText(std::span<const uint8_t> id) {
  std::string text;
  for (const uint8_t c : id) {
    if (c >= 0x20 && c < 0x7F) {
      text += static_cast<char>(c);
    } else {
      text += '?';
    }
  }
  return "\"" + text + "\"";
}

}  // namespace

ShapeResult<ResourceContainer> ResourceContainer::Read(std::vector<uint8_t> bytes) {
  using Result = ShapeResult<ResourceContainer>;
  ByteReader in(bytes);
  const uint32_t declared = in.U32();
  const uint16_t count = in.U16();
  if (in.RanOut()) return Result::Failed("the resource header is cut short");
  if (declared != bytes.size()) {
    return Result::Failed("the resources declare " + std::to_string(declared) +
                          " bytes, but there are " + std::to_string(bytes.size()));
  }
  // With 3 resources the data starts at 6 + 8 * 3 = 30.
  const std::size_t dataStart = kFixedHeader + kEntryHeader * std::size_t{count};
  if (dataStart > bytes.size()) {
    return Result::Failed("the table of " + std::to_string(count) + " resources is cut short");
  }
  const std::size_t dataSize = bytes.size() - dataStart;
  // All ids precede all offsets, so they are taken as one block and the loop then reads only
  // offsets.
  const std::span<const uint8_t> ids = in.Bytes(4 * std::size_t{count});
  std::vector<Entry> entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::copy_n(ids.begin() + static_cast<std::ptrdiff_t>(4 * i), 4, entries[i].id.begin());
    const uint32_t offset = in.U32();
    // An offset equal to the data size is accepted and yields an empty resource.
    if (offset > dataSize) {
      return Result::Failed("resource " + IdText(ids.subspan(4 * i, 4)) + " starts at " +
                            std::to_string(offset) + ", past the " + std::to_string(dataSize) +
                            " bytes of data");
    }
    entries[i].offset = dataStart + offset;
  }
  // Each resource runs to the next greater offset, or to the end.
  std::vector<std::size_t> starts;
  starts.reserve(entries.size());
  for (const Entry& entry : entries) starts.push_back(entry.offset);
  std::sort(starts.begin(), starts.end());
  for (Entry& entry : entries) {
    // The search skips equal offsets, so entries sharing one get the same size, not zero. In 70
    // bytes with starts 30, 50 and 50, each size is 20.
    const auto next = std::upper_bound(starts.begin(), starts.end(), entry.offset);
    entry.size = (next == starts.end() ? bytes.size() : *next) - entry.offset;
  }
  ResourceContainer container;
  container.bytes_ = std::move(bytes);
  container.entries_ = std::move(entries);
  return Result::Ok(std::move(container));
}

std::optional<std::span<const uint8_t>> ResourceContainer::Find(std::string_view id) const {
  for (const Entry& entry : entries_) {
    // The span looks into this container's bytes and must not outlive them.
    if (entry.Id() == id) return std::span<const uint8_t>(bytes_).subspan(entry.offset, entry.size);
  }
  return std::nullopt;
}

}  // namespace wb::shapes
