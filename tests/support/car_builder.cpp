/*
 * Assembles car resource files in memory from settings gathered by chained calls, and writes them
 * and placeholder shape files to disk. The setters mostly just store values; Build lays out the
 * resources, fills in the header from the resulting offsets and then applies the deliberate
 * damage. It is const and starts from a new buffer, so one builder can be built repeatedly.
 * Setters for the same content replace each other, so the last call counts, while patches and
 * appended bytes accumulate.
 */
#include "support/car_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace wb::test {
namespace {

// This order fixes the index used by gaps_ and by the offsets in Build. It is independent of the
// header and data orders.
constexpr std::array<std::string_view, 4> kTags = {"simd", "edes", "gsna", "gnam"};

std::size_t TagIndex(std::string_view tag) {
  const auto found = std::find(kTags.begin(), kTags.end(), tag);
  if (found == kTags.end()) throw std::invalid_argument("unknown car resource tag");
  return static_cast<std::size_t>(found - kTags.begin());
}

// Stores the lowest byte first: 826 is 0x33A and becomes 3A 03 00 00. The four bytes must already
// exist in the vector.
void Put32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void Put16(std::vector<uint8_t>& bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The last line gets its "]" too, so {"Fast", "Red"} becomes "Fast]Red]" and an empty list gives
// an empty string.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "]";
  return joined;
}

// Replaces an existing file. The folder must exist, because a failed open leaves the stream in an
// error state and ends in the exception below.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("could not write " + path.string());
}

}  // namespace

// One "]" per description line stands for a description whose lines are all empty. Both names
// start empty, so each takes up just its terminating NUL.
CarFileBuilder::CarFileBuilder()
    : edes_(kDescriptionLines, ']'),
      headerOrder_{"edes", "gnam", "gsna", "simd"},
      dataOrder_{"simd", "edes", "gsna", "gnam"} {}

CarFileBuilder& CarFileBuilder::SimByte(std::size_t offset, uint8_t value) {
  sim_.at(offset) = value;
  return *this;
}

// Low byte first: 1200 is 0x04B0, stored as B0 04. Both positions go through at(), so a word
// reaching past the record throws std::out_of_range.
CarFileBuilder& CarFileBuilder::SimWord(std::size_t offset, uint16_t value) {
  sim_.at(offset) = static_cast<uint8_t>(value & 0xFF);
  sim_.at(offset + 1) = static_cast<uint8_t>(value >> 8);
  return *this;
}

CarFileBuilder& CarFileBuilder::SimBytes(const std::array<uint8_t, kSimDataSize>& bytes) {
  sim_ = bytes;
  return *this;
}

// The same seed gives the same bytes, relying on unsigned wraparound. The top byte of the state is
// used because the low bits of such a generator repeat quickly. Seed 0 starts from state 1 and
// yields 60 as its first byte. Call this before SimByte or SimWord, since it overwrites their
// changes.
CarFileBuilder& CarFileBuilder::SimPattern(uint32_t seed) {
  uint32_t state = seed * 2654435761u + 1;
  for (uint8_t& byte : sim_) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return *this;
}

CarFileBuilder& CarFileBuilder::Description(std::initializer_list<std::string_view> lines) {
  return Description(std::vector<std::string>(lines.begin(), lines.end()));
}

CarFileBuilder& CarFileBuilder::Description(const std::vector<std::string>& lines) {
  edes_ = JoinLines(lines);
  return *this;
}

CarFileBuilder& CarFileBuilder::DescriptionRaw(std::string_view bytes) {
  edes_ = bytes;
  return *this;
}

CarFileBuilder& CarFileBuilder::ShortName(std::string_view bytes) {
  gsna_ = bytes;
  return *this;
}

CarFileBuilder& CarFileBuilder::LongName(std::string_view bytes) {
  gnam_ = bytes;
  return *this;
}

CarFileBuilder& CarFileBuilder::Texts(const CarTexts& texts) {
  edes_ = JoinLines({texts.description.begin(), texts.description.end()});
  gsna_ = texts.shortName;
  gnam_ = texts.longName;
  return *this;
}

// Tags are not checked here. Build gives a tag outside kTags the offset 0, so a header can name an
// unknown resource.
CarFileBuilder& CarFileBuilder::HeaderOrder(std::array<std::string_view, 4> tags) {
  for (std::size_t i = 0; i < 4; ++i) headerOrder_[i] = tags[i];
  return *this;
}

// An unknown tag throws, because Build could not find data for it. A tag given twice is laid out
// twice and its offset refers to the later copy; one left out has no data and offset 0.
CarFileBuilder& CarFileBuilder::DataOrder(std::array<std::string_view, 4> tags) {
  for (std::size_t i = 0; i < 4; ++i) {
    TagIndex(tags[i]);
    dataOrder_[i] = tags[i];
  }
  return *this;
}

// There is one fill value for the whole file, so the latest call also sets the filler of gaps
// requested earlier.
CarFileBuilder& CarFileBuilder::GapBefore(std::string_view tag, std::size_t bytes, uint8_t fill) {
  gaps_[TagIndex(tag)] = bytes;
  gapFill_ = fill;
  return *this;
}

// Changes only the four tag bytes. The entry's offset is still looked up under its name in
// headerOrder_, so a renamed entry keeps pointing at the original data.
CarFileBuilder& CarFileBuilder::TagText(std::size_t entry, std::string_view fourBytes) {
  if (fourBytes.size() != 4) throw std::invalid_argument("a tag has four bytes");
  tagOverride_.at(entry) = std::string(fourBytes);
  return *this;
}

CarFileBuilder& CarFileBuilder::OffsetWord(std::size_t entry, uint32_t offset) {
  offsetOverride_.at(entry) = offset;
  return *this;
}

CarFileBuilder& CarFileBuilder::DeclaredSize(uint32_t size) {
  declaredSize_ = size;
  return *this;
}

CarFileBuilder& CarFileBuilder::ResourceCount(uint16_t count) {
  resourceCount_ = count;
  return *this;
}

// The offset is checked only in Build, which throws if it lies outside the file as laid out before
// appending. When two patches hit the same byte, the later one wins.
CarFileBuilder& CarFileBuilder::PatchByte(std::size_t fileOffset, uint8_t value) {
  patches_.emplace_back(fileOffset, value);
  return *this;
}

CarFileBuilder& CarFileBuilder::Append(std::string_view bytes) {
  appended_ += bytes;
  return *this;
}

// Can only shorten: a size at or above the final length has no effect.
CarFileBuilder& CarFileBuilder::TruncateTo(std::size_t size) {
  truncateTo_ = size;
  return *this;
}

CarFileBuilder& CarFileBuilder::FixDeclaredSize(bool fix) {
  fixDeclaredSize_ = fix;
  return *this;
}

// The last return serves "gnam" alone, since DataOrder admits no unknown tags and Build handles
// "simd" itself.
const std::string& CarFileBuilder::TextOf(std::string_view tag) const {
  if (tag == "edes") return edes_;
  if (tag == "gsna") return gsna_;
  return gnam_;
}

std::vector<uint8_t> CarFileBuilder::Build() const {
  std::vector<uint8_t> bytes(kHeaderSize, 0);
  std::array<uint32_t, 4> offsetOf{};  // by kTags index
  for (const std::string& tag : dataOrder_) {
    const std::size_t index = TagIndex(tag);
    bytes.insert(bytes.end(), gaps_[index], gapFill_);
    // Offsets count from the end of the header and are taken after the gap. The first resource
    // therefore has offset 0, or 16 with a 16-byte gap before it.
    offsetOf[index] = static_cast<uint32_t>(bytes.size() - kHeaderSize);
    if (tag == "simd") {
      bytes.insert(bytes.end(), sim_.begin(), sim_.end());
    } else {
      const std::string& text = TextOf(tag);
      bytes.insert(bytes.end(), text.begin(), text.end());
      bytes.push_back(0);
    }
  }

  // The declared size covers header and data, and is taken before anything is appended or cut.
  Put32(bytes, 0, declaredSize_.value_or(static_cast<uint32_t>(bytes.size())));
  Put16(bytes, 4, resourceCount_.value_or(4));
  // Tags and offsets are two separate tables: four tags from byte 6 and four offsets from byte 22,
  // ending at 38. Entry 1 has its tag at 10 and its offset at 26.
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string tag = tagOverride_[i].value_or(headerOrder_[i]);
    std::copy(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(6 + 4 * i));
    const auto known = std::find(kTags.begin(), kTags.end(), headerOrder_[i]);
    const uint32_t offset = known == kTags.end() ? 0 : offsetOf[known - kTags.begin()];
    Put32(bytes, 22 + 4 * i, offsetOverride_[i].value_or(offset));
  }

  // Patches come after the header fields, so they can damage those as well, but they cannot reach
  // the appended bytes.
  for (const auto& [at, value] : patches_) bytes.at(at) = value;
  bytes.insert(bytes.end(), appended_.begin(), appended_.end());
  if (truncateTo_ && *truncateTo_ < bytes.size()) bytes.resize(*truncateTo_);
  // Runs last and so replaces both a DeclaredSize override and a patch to the first four bytes. A
  // file cut below four bytes has no room for the field and is left alone.
  if (fixDeclaredSize_ && bytes.size() >= 4) Put32(bytes, 0, static_cast<uint32_t>(bytes.size()));
  return bytes;
}

std::string ResFileName(std::string_view base) {
  return "CAR" + std::string(base) + ".RES";
}

std::filesystem::path WriteCar(const std::filesystem::path& folder, std::string_view base,
                               const CarFileBuilder& builder) {
  return WriteCarBytes(folder, base, builder.Build());
}

std::filesystem::path WriteCarBytes(const std::filesystem::path& folder, std::string_view base,
                                    const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path = folder / ResFileName(base);
  WriteFile(path, bytes);
  return path;
}

std::string ShapeFileName(std::string_view prefix, std::string_view base, bool packed) {
  // Only the exact prefix "ST" selects the 3D extensions; "STDA" with base "B1B2", unpacked, gives
  // "STDAB1B2.VSH".
  const bool shape3d = prefix == "ST";
  const char* extension = shape3d ? (packed ? ".P3S" : ".3SH") : (packed ? ".PVS" : ".VSH");
  return std::string(prefix) + std::string(base) + extension;
}

std::vector<std::filesystem::path> WriteShapeFiles(const std::filesystem::path& folder,
                                                   std::string_view base,
                                                   std::initializer_list<std::string_view> prefixes,
                                                   bool packed) {
  std::vector<std::filesystem::path> written;
  for (const std::string_view prefix : prefixes) {
    const std::string name = ShapeFileName(prefix, base, packed);
    const std::string content = "placeholder shape " + name + "\n";
    written.push_back(folder / name);
    WriteFile(written.back(), std::vector<uint8_t>(content.begin(), content.end()));
  }
  return written;
}

void WriteCarSet(const std::filesystem::path& folder, std::string_view base,
                 const CarFileBuilder& builder, bool packed) {
  WriteCar(folder, base, builder);
  WriteShapeFiles(folder, base, {"ST", "STDA", "STDB"}, packed);
}

}  // namespace wb::test
