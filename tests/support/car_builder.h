// Builds car resource files for tests, so that every fixture says what it holds instead of
// being an opaque blob.
//
// A fresh builder makes the file the saver would write for a car with an all-zero physics
// record and empty texts (826 bytes): header tags "edesgnamgsnasimd", the record first, then
// the description, the short name and the long name. Every setter returns the builder:
//
//   auto bytes = CarFileBuilder()
//                    .SimWord(kCarMass, 1200)
//                    .Description({"Fast", "Red"})
//                    .LongName("Demo Roadster")
//                    .Build();
//
// Faults are made on purpose with the raw setters: a tag renamed, an offset or the declared
// size overridden, bytes patched after layout, the file cut short or extended.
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

#include "cardata/car_image.h"

namespace wb::test {

class CarFileBuilder {
 public:
  CarFileBuilder();

  // The physics record, by simd offset (see cardata/sim_fields.h for the names).
  CarFileBuilder& SimByte(std::size_t offset, uint8_t value);
  CarFileBuilder& SimWord(std::size_t offset, uint16_t value);
  CarFileBuilder& SimBytes(const std::array<uint8_t, kSimDataSize>& bytes);
  // Fills the whole record from a seed, so round trips cover every byte.
  CarFileBuilder& SimPattern(uint32_t seed);

  // Description lines, each written followed by "]" as the saver does.
  CarFileBuilder& Description(std::initializer_list<std::string_view> lines);
  CarFileBuilder& Description(const std::vector<std::string>& lines);
  // The edes bytes exactly as given (the NUL is added).
  CarFileBuilder& DescriptionRaw(std::string_view bytes);
  CarFileBuilder& ShortName(std::string_view bytes);
  CarFileBuilder& LongName(std::string_view bytes);
  // All texts as the saver would write them.
  CarFileBuilder& Texts(const CarTexts& texts);

  // Order of the four header entries (tags "simd", "edes", "gsna", "gnam").
  CarFileBuilder& HeaderOrder(std::array<std::string_view, 4> tags);
  // Order in which the resources' data follow the header.
  CarFileBuilder& DataOrder(std::array<std::string_view, 4> tags);
  // Bytes of filler put in front of one resource's data.
  CarFileBuilder& GapBefore(std::string_view tag, std::size_t bytes, uint8_t fill = 0xAA);

  // Raw overrides of header entry i (0..3, in header order), applied after layout.
  CarFileBuilder& TagText(std::size_t entry, std::string_view fourBytes);
  CarFileBuilder& OffsetWord(std::size_t entry, uint32_t offset);
  CarFileBuilder& DeclaredSize(uint32_t size);
  CarFileBuilder& ResourceCount(uint16_t count);

  // Applied last, in this order: patches, then appended bytes, then the cut.
  CarFileBuilder& PatchByte(std::size_t fileOffset, uint8_t value);
  CarFileBuilder& Append(std::string_view bytes);
  CarFileBuilder& TruncateTo(std::size_t size);
  // Keeps the declared size equal to the final length after Append/TruncateTo (off by
  // default, so that a cut or extended file also has a wrong declared size).
  CarFileBuilder& FixDeclaredSize(bool fix = true);

  std::vector<uint8_t> Build() const;

  const std::array<uint8_t, kSimDataSize>& Sim() const { return sim_; }

 private:
  const std::string& TextOf(std::string_view tag) const;

  std::array<uint8_t, kSimDataSize> sim_{};
  std::string edes_;
  std::string gsna_;
  std::string gnam_;
  std::array<std::string, 4> headerOrder_;
  std::array<std::string, 4> dataOrder_;
  std::array<std::size_t, 4> gaps_{};  // indexed like kTags in the .cpp
  uint8_t gapFill_ = 0xAA;
  std::array<std::optional<std::string>, 4> tagOverride_;
  std::array<std::optional<uint32_t>, 4> offsetOverride_;
  std::optional<uint32_t> declaredSize_;
  std::optional<uint16_t> resourceCount_;
  std::vector<std::pair<std::size_t, uint8_t>> patches_;
  std::string appended_;
  std::optional<std::size_t> truncateTo_;
  bool fixDeclaredSize_ = false;
};

// The resource file name of a car: "CAR" + base + ".RES".
std::string ResFileName(std::string_view base);

// Writes folder/CAR<base>.RES from the builder (or the given bytes); returns its path.
std::filesystem::path WriteCar(const std::filesystem::path& folder, std::string_view base,
                               const CarFileBuilder& builder = CarFileBuilder());
std::filesystem::path WriteCarBytes(const std::filesystem::path& folder, std::string_view base,
                                    const std::vector<uint8_t>& bytes);

// Writes small placeholder shape files prefix + base + extension for each prefix ("ST",
// "STDA", "STDB"): ".P3S"/".PVS" when packed, ".3SH"/".VSH" when not ("ST" takes the 3D
// shape extension, the others the bitmap one). Each holds a short text naming itself, so
// copies can be checked. Returns the paths written.
std::vector<std::filesystem::path> WriteShapeFiles(const std::filesystem::path& folder,
                                                   std::string_view base,
                                                   std::initializer_list<std::string_view> prefixes,
                                                   bool packed = true);
// The shape file name for one prefix.
std::string ShapeFileName(std::string_view prefix, std::string_view base, bool packed);

// A whole car set: the resource file and the three packed (or unpacked) shape files.
void WriteCarSet(const std::filesystem::path& folder, std::string_view base,
                 const CarFileBuilder& builder = CarFileBuilder(), bool packed = true);

}  // namespace wb::test
