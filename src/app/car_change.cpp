/*
 * Packs the differences between two car states into one byte string and replays it in either
 * direction. Between walks the differences twice through ForEachDifference, once to add up the
 * size and once to write, so the callbacks of both passes must agree on the size of each record.
 * Apply reads the same layout back and copies either the old or the new half into the state it is
 * given. A layout change therefore has to be made in the measuring pass, the writing pass and
 * Apply together.
 */
#include "app/car_change.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "platform/byte_reader.h"
#include "shell/fatal.h"

namespace wb {
namespace {

// The offset that marks a text record; image offsets are below kCarImageSize.
constexpr uint16_t kTextMarker = 0xFFFF;
// Apply tells the two kinds of record apart by their first word alone, so no image offset may
// equal the marker. The same bound lets offsets and run lengths fit in 16 bits, so the casts in
// Between lose nothing.
static_assert(kCarImageSize < kTextMarker);
constexpr std::size_t kTexts = kDescriptionLines + 2;
using CarImage = std::array<uint8_t, kCarImageSize>;

// The car's texts by number: the description lines, then the short and the long name.
const std::string& TextOf(const CarTexts& texts, std::size_t number) {
  if (number < kDescriptionLines) return texts.description[number];
  // Any number past the short name's gives the long name, so callers must keep the number below
  // kTexts; Apply checks this before it calls.
  return number == kDescriptionLines ? texts.shortName : texts.longName;
}
std::string& TextOf(CarTexts& texts, std::size_t number) {
  // Casting const away is sound because the caller passed in texts it may modify.
  return const_cast<std::string&>(TextOf(std::as_const(texts), number));
}

// From `at` on, the first offset where the images differ (kCarImageSize when none): eight
// bytes at a time over the long equal stretches that a small edit leaves.
std::size_t NextDifference(const CarImage& a, const CarImage& b, std::size_t at) {
  for (; at + 8 <= kCarImageSize; at += 8) {
    uint64_t left;
    uint64_t right;
    std::memcpy(&left, a.data() + at, 8);
    std::memcpy(&right, b.data() + at, 8);
    // Unequal words only show that one of these eight bytes differs. The byte loop below finds
    // which, and also covers a tail shorter than eight bytes.
    if (left != right) break;
  }
  while (at < kCarImageSize && a[at] == b[at]) ++at;
  return at;
}

// Calls visitRun(offset, length) for each run of image bytes that differ between the two
// states, then visitText(number) for each text that differs.
template <typename VisitRun, typename VisitText>
void ForEachDifference(const CarSnapshot& before, const CarSnapshot& after, VisitRun visitRun,
                       VisitText visitText) {
  const CarImage& old = before.carImage;
  const CarImage& now = after.carImage;
  for (std::size_t at = NextDifference(old, now, 0); at < kCarImageSize;) {
    // The byte at `at` is known to differ, so a run is never empty. One equal byte ends it: if
    // bytes 10, 11 and 13 differ, the runs are (10, 2) and (13, 1).
    std::size_t end = at + 1;
    while (end < kCarImageSize && old[end] != now[end]) ++end;
    visitRun(at, end - at);
    at = NextDifference(old, now, end);
  }
  for (std::size_t number = 0; number < kTexts; ++number) {
    if (TextOf(before.carTexts, number) != TextOf(after.carTexts, number)) visitText(number);
  }
}

class Encoder {
 public:
  explicit Encoder(std::size_t size) { bytes_.reserve(size); }
  void Word(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
  }
  void Length(std::size_t value) {
    FatalCheck(value <= UINT32_MAX, "Car text too long to keep for undo");
    // Low byte first, as in Word: a length of 300 (0x12C) is stored as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
      bytes_.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
    }
  }
  template <typename Bytes>
  void Append(const Bytes& bytes, std::size_t first, std::size_t count) {
    bytes_.insert(bytes_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(first),
                  bytes.begin() + static_cast<std::ptrdiff_t>(first + count));
  }
  void Text(const std::string& text) {
    Length(text.size());
    Append(text, 0, text.size());
  }
  // The encoding, which is `size` bytes long.
  std::vector<uint8_t> Take(std::size_t size) {
    // Catches a measuring pass that has drifted from the writing pass.
    FatalCheck(bytes_.size() == size, "Undo record of another size than measured");
    return std::move(bytes_);
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

CarSnapshot SnapshotOfCar(const CarState& car) {
  return {car.carImage, car.carTexts};
}

void RestoreCar(CarState& car, const CarSnapshot& snapshot) {
  car.carImage = snapshot.carImage;
  car.carTexts = snapshot.carTexts;
}

std::optional<CarChange> CarChange::Between(const CarSnapshot& before, const CarSnapshot& after) {
  const auto textsOf = [&](std::size_t number) {
    return std::pair<const std::string&, const std::string&>(TextOf(before.carTexts, number),
                                                             TextOf(after.carTexts, number));
  };
  // Measured first, so that the encoding is allocated once and keeps no spare capacity.
  std::size_t size = 0;
  // A run takes two bytes each for offset and length, then its bytes twice: the runs (10, 2) and
  // (13, 1) cost 8 and 6 bytes.
  ForEachDifference(
      before, after, [&](std::size_t, std::size_t length) { size += 4 + 2 * length; },
      [&](std::size_t number) {
        const auto [oldText, newText] = textsOf(number);
        // Marker and number take 4 bytes, the two 32-bit lengths 8. Changing "AB" to "ABC" costs 4
        // + 8 + 2 + 3 = 17 bytes.
        size += 4 + 8 + oldText.size() + newText.size();
      });
  // Each record has at least its 4 leading bytes, so zero means that no difference was visited.
  if (size == 0) return std::nullopt;

  Encoder out(size);
  ForEachDifference(
      before, after,
      [&](std::size_t at, std::size_t length) {
        out.Word(static_cast<uint16_t>(at));
        out.Word(static_cast<uint16_t>(length));
        out.Append(before.carImage, at, length);
        out.Append(after.carImage, at, length);
      },
      [&](std::size_t number) {
        const auto [oldText, newText] = textsOf(number);
        out.Word(kTextMarker);
        out.Word(static_cast<uint16_t>(number));
        out.Text(oldText);
        out.Text(newText);
      });
  return CarChange(out.Take(size));
}

void CarChange::Apply(CarSnapshot& state, bool forward) const {
  ByteReader in(encoded_);
  while (in.Remaining() > 0) {
    const uint16_t offset = in.U16();
    if (offset == kTextMarker) {
      const uint16_t number = in.U16();
      const std::span<const uint8_t> oldText = in.Bytes(in.U32());
      const std::span<const uint8_t> newText = in.Bytes(in.U32());
      // One check after the reads covers both lengths and both texts, and must come before
      // anything is written to the state.
      FatalCheck(!in.RanOut(), "Undo record cut off");
      FatalCheck(number < kTexts, "Undo record names no car text");
      const std::span<const uint8_t> text = forward ? newText : oldText;
      // Replaces the whole text, whatever the state held before.
      TextOf(state.carTexts, number).assign(text.begin(), text.end());
      continue;
    }
    const uint16_t length = in.U16();
    const std::span<const uint8_t> oldBytes = in.Bytes(length);
    const std::span<const uint8_t> newBytes = in.Bytes(length);
    FatalCheck(!in.RanOut(), "Undo record cut off");
    // Keeps the copy below inside the image; a run may end exactly at kCarImageSize.
    FatalCheck(offset + std::size_t{length} <= kCarImageSize, "Undo record beyond the car");
    const std::span<const uint8_t> bytes = forward ? newBytes : oldBytes;
    std::copy(bytes.begin(), bytes.end(), state.carImage.begin() + offset);
  }
}

}  // namespace wb
