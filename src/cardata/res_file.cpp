#include "cardata/res_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "shell/fatal.h"

namespace wb {
namespace {

constexpr std::size_t kResourceCountAt = 4;
constexpr std::size_t kTagsAt = 6;
constexpr std::size_t kOffsetsAt = 22;
constexpr std::size_t kHeaderEntries = 4;
// Where the saver's header keeps each offset (tags "edesgnamgsnasimd").
constexpr std::size_t kEdesOffsetAt = 22;
constexpr std::size_t kGnamOffsetAt = 26;
constexpr std::size_t kGsnaOffsetAt = 30;

constexpr uint8_t kNul = 0;
constexpr uint8_t kLineBreak = ']';

uint16_t WordAt(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Little-endian into an image or a file buffer.
template <typename Bytes>
void PutWord(Bytes& bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The four resources by tag; an offset below 0 means "not found". Offsets are 16-bit signed
// as in the header check, so a word of 32768 or more reads as negative.
struct ResourceOffsets {
  int16_t simd = -1;
  int16_t edes = -1;
  int16_t gsna = -1;
  int16_t gnam = -1;

  void Remember(std::span<const uint8_t> tag, int16_t offset) {
    auto is = [&](std::string_view name) { return std::memcmp(tag.data(), name.data(), 4) == 0; };
    if (is("simd")) simd = offset;
    if (is("edes")) edes = offset;
    if (is("gsna")) gsna = offset;
    if (is("gnam")) gnam = offset;
  }
};

CarFileResult CheckSizes(std::span<const uint8_t> bytes) {
  const std::size_t count = bytes.size();
  if (count >= kResReadLimit) return CarFileResult::Failed("RES file is too large.");
  if (count < kCarImageSize) return CarFileResult::Failed("RES file is too small");
  const bool sizeMatches = bytes[2] == 0 && bytes[3] == 0 && WordAt(bytes, 0) == count;
  if (!sizeMatches) {
    return CarFileResult::Failed("Declared and actual size of RES file differ");
  }
  if (WordAt(bytes, kResourceCountAt) != kHeaderEntries) {
    return CarFileResult::Failed("RES file does not have exactly 4 resources");
  }
  return CarFileResult::Ok();
}

CarFileResult ReadHeaderEntries(std::span<const uint8_t> bytes, ResourceOffsets& offsets) {
  const auto dataSize = static_cast<int16_t>(bytes.size() - kHeaderSize);
  for (std::size_t i = 0; i < kHeaderEntries; ++i) {
    const std::size_t at = kOffsetsAt + 4 * i;
    const auto offset = static_cast<int16_t>(WordAt(bytes, at));
    if (bytes[at + 2] != 0 || bytes[at + 3] != 0 || !(offset < dataSize)) {
      return CarFileResult::Failed("Bad resource size in RES header");
    }
    offsets.Remember(bytes.subspan(kTagsAt + 4 * i, 4), offset);
  }
  if (offsets.simd < 0) return CarFileResult::Failed("simd missing from RES header");
  if (offsets.edes < 0) return CarFileResult::Failed("edes missing from RES header");
  if (offsets.gsna < 0) return CarFileResult::Failed("gsna missing from RES header");
  if (offsets.gnam < 0) return CarFileResult::Failed("gnam missing from RES header");
  const auto count = static_cast<std::size_t>(bytes.size());
  if (!(static_cast<std::size_t>(offsets.simd) + kCarImageSize - 1 < count)) {
    return CarFileResult::Failed("simd declared to be past the end of the RES file");
  }
  return CarFileResult::Ok();
}

// A text's bytes from `start` up to its NUL, or up to the end of the file when it has none.
// The bytes are checked as they come (too many lines, a line break in a name) before the
// missing NUL is noticed; a text without one cannot make a complete file, so it is then
// reported as a text ending early.
struct TextScan {
  std::span<const uint8_t> text;  // without the NUL
  std::size_t nulPosition = 0;
  bool terminated = false;
};

TextScan ScanText(std::span<const uint8_t> bytes, std::size_t start) {
  const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(start);
  const auto nul = std::find(from, bytes.end(), kNul);
  const auto nulPosition = static_cast<std::size_t>(nul - bytes.begin());
  return TextScan{bytes.subspan(start, nulPosition - start), nulPosition, nul != bytes.end()};
}

const CarFileResult kTextEndsEarly =
    CarFileResult::Failed("Early termination of RES file text resource");

CarFileResult DecodeDescription(std::span<const uint8_t> text, CarTexts& texts) {
  std::size_t line = 0;  // 0-based; "]" may run past the ninth line as long as nothing follows
  for (const uint8_t byte : text) {
    if (byte == kLineBreak) {
      ++line;
      continue;
    }
    if (line >= kDescriptionLines) {
      return CarFileResult::Failed("Car description has too many lines");
    }
    std::string& target = texts.description[line];
    if (target.size() < kDescriptionLineLength) target.push_back(static_cast<char>(byte));
  }
  return CarFileResult::Ok();
}

CarFileResult DecodeName(std::span<const uint8_t> text, std::size_t limit, std::string& name,
                         const char* linebreakMessage) {
  for (const uint8_t byte : text) {
    if (byte == kLineBreak) return CarFileResult::Failed(linebreakMessage);
    if (name.size() < limit) name.push_back(static_cast<char>(byte));
  }
  return CarFileResult::Ok();
}

void FillImage(std::span<const uint8_t> bytes, std::size_t simdOffset, DecodedCar& out) {
  out.carImage.fill(0);
  std::copy_n(bytes.begin(), 6, out.carImage.begin());
  std::copy(kSavedTagOrder.begin(), kSavedTagOrder.end(), out.carImage.begin() + kTagsAt);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + simdOffset), kSimDataSize,
              out.carImage.begin() + kHeaderSize);
  PutWord(out.carImage, kEdesOffsetAt, static_cast<uint16_t>(kSimDataSize));
}

}  // namespace

CarFileResult DecodeCarFile(std::span<const uint8_t> bytes, DecodedCar& out) {
  if (CarFileResult sizes = CheckSizes(bytes); !sizes) return sizes;
  ResourceOffsets offsets;
  if (CarFileResult header = ReadHeaderEntries(bytes, offsets); !header) return header;

  const auto simdOffset = static_cast<std::size_t>(offsets.simd);
  FillImage(bytes, simdOffset, out);
  out.carTexts = CarTexts{};
  std::size_t highest = simdOffset + kCarImageSize - 1;
  std::size_t running = kSimDataSize;

  // A text's characters are checked before its end; the image's offset of the next text counts
  // the bytes scanned so far, its NUL included.
  auto reachEnd = [&](const TextScan& scan) {
    if (!scan.terminated) return false;
    highest = std::max(highest, scan.nulPosition);
    running += scan.text.size() + 1;
    return true;
  };

  const auto edes = ScanText(bytes, kHeaderSize + static_cast<std::size_t>(offsets.edes));
  if (CarFileResult r = DecodeDescription(edes.text, out.carTexts); !r) return r;
  if (!reachEnd(edes)) return kTextEndsEarly;
  PutWord(out.carImage, kGsnaOffsetAt, static_cast<uint16_t>(running));

  const auto gsna = ScanText(bytes, kHeaderSize + static_cast<std::size_t>(offsets.gsna));
  if (CarFileResult r = DecodeName(gsna.text, kShortNameLength, out.carTexts.shortName,
                                   "Unexpected linebreak in short car name");
      !r) {
    return r;
  }
  if (!reachEnd(gsna)) return kTextEndsEarly;
  PutWord(out.carImage, kGnamOffsetAt, static_cast<uint16_t>(running));

  const auto gnam = ScanText(bytes, kHeaderSize + static_cast<std::size_t>(offsets.gnam));
  if (CarFileResult r = DecodeName(gnam.text, kLongNameLength, out.carTexts.longName,
                                   "Unexpected linebreak in long car name");
      !r) {
    return r;
  }
  if (!reachEnd(gnam)) return kTextEndsEarly;

  if (kHeaderSize + running != bytes.size()) return kTextEndsEarly;
  if (highest + 1 != bytes.size()) {
    return CarFileResult::Failed("End of RES file at unexpected position");
  }
  return CarFileResult::Ok();
}

namespace {

// The saver's buffer: appending past the loader's read limit is an internal error, since
// texts within their limits never come near it.
class SaveBuffer {
 public:
  explicit SaveBuffer(const std::array<uint8_t, kCarImageSize>& image)
      : bytes_(image.begin(), image.end()) {}

  void Append(uint8_t byte) {
    bytes_.push_back(byte);
    FatalCheck(bytes_.size() < kResReadLimit, "RES data too large.");
  }
  // A text's characters; "]" and NUL would end a line or the text on the next load.
  void AppendText(const std::string& text) {
    for (const char c : text) {
      const auto byte = static_cast<uint8_t>(c);
      if (byte != kLineBreak && byte != kNul) Append(byte);
    }
  }
  uint16_t DataOffset() const { return static_cast<uint16_t>(bytes_.size() - kHeaderSize); }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::vector<uint8_t> EncodeCarFile(const std::array<uint8_t, kCarImageSize>& carImage,
                                   const CarTexts& carTexts) {
  SaveBuffer buffer(carImage);
  PutWord(buffer.Bytes(), kEdesOffsetAt, buffer.DataOffset());
  for (const std::string& line : carTexts.description) {
    buffer.AppendText(line);
    buffer.Append(kLineBreak);
  }
  buffer.Append(kNul);
  PutWord(buffer.Bytes(), kGsnaOffsetAt, buffer.DataOffset());
  buffer.AppendText(carTexts.shortName);
  buffer.Append(kNul);
  PutWord(buffer.Bytes(), kGnamOffsetAt, buffer.DataOffset());
  buffer.AppendText(carTexts.longName);
  buffer.Append(kNul);
  std::vector<uint8_t>& bytes = buffer.Bytes();
  PutWord(bytes, 0, static_cast<uint16_t>(bytes.size()));
  return std::move(bytes);
}

std::array<uint8_t, kCarImageSize> BlankCarImage() {
  std::array<uint8_t, kCarImageSize> image{};
  PutWord(image, kResourceCountAt, static_cast<uint16_t>(kHeaderEntries));
  std::copy(kSavedTagOrder.begin(), kSavedTagOrder.end(), image.begin() + kTagsAt);
  PutWord(image, kEdesOffsetAt, static_cast<uint16_t>(kSimDataSize));
  return image;
}

}  // namespace wb
