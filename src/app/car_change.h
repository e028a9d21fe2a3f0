// One change of the open car, kept as what differs instead of a copy of the whole car: the
// runs of image bytes that changed, with their bytes before and after, and the texts that
// changed, before and after. A one-field edit costs tens of bytes, where a snapshot of the
// car costs more than a kilobyte, so the undo history can reach back to the car's loading
// however long the session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/car_snapshot.h"

namespace wb {

class CarChange {
 public:
  // What turns `before` into `after`; nothing when they are the same.
  static std::optional<CarChange> Between(const CarSnapshot& before, const CarSnapshot& after);

  // A state the change led to goes back to the one before it, and the other way round. Only
  // the bytes and texts the change holds are written; the rest of the state is kept.
  void TakeBack(CarSnapshot& state) const { Apply(state, false); }
  void BringBack(CarSnapshot& state) const { Apply(state, true); }

  // The bytes of the encoding (what the change keeps beside its own object).
  std::size_t EncodedSize() const { return encoded_.size(); }

 private:
  explicit CarChange(std::vector<uint8_t> encoded) : encoded_(std::move(encoded)) {}
  void Apply(CarSnapshot& state, bool forward) const;

  // A sequence of records: an image run (its offset, its length n, n bytes before and n
  // after) or a text (the text marker and the text's number, then its length and bytes
  // before, and after); numbers little-endian, offsets and lengths 16 bits, text lengths 32.
  std::vector<uint8_t> encoded_;
};

}  // namespace wb
