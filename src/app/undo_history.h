// Undo and redo for the open car. The main loop takes a snapshot of the car (its image and
// texts) around every key it hands to an editor screen and keeps the one from before the key
// whenever the key changed the car; the screens know nothing of it. A snapshot is about
// 1.1 KB, so the history goes back to the car's loading however long the session.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "cardata/car_image.h"

namespace wb {

struct CarSnapshot {
  std::array<uint8_t, kCarImageSize> carImage{};
  CarTexts carTexts;
  bool operator==(const CarSnapshot&) const = default;
};

CarSnapshot SnapshotOfCar(const CarState& car);
void RestoreCar(CarState& car, const CarSnapshot& snapshot);

class UndoHistory {
 public:
  // A car was loaded: no history yet, and this is the state its file holds.
  void Start(const CarSnapshot& loaded);
  // The car changed from `before`: that state is one undo away, and nothing is left to redo.
  void Record(CarSnapshot before);
  // The car was written to its file as it is now.
  void MarkSaved(const CarSnapshot& saved);

  // The state to go back (or forward) to from `current`, which becomes the one to redo (or
  // undo); nothing when there is none.
  std::optional<CarSnapshot> Undo(const CarSnapshot& current);
  std::optional<CarSnapshot> Redo(const CarSnapshot& current);

  // The file holds exactly this state.
  bool IsSaved(const CarSnapshot& state) const { return state == saved_; }
  std::size_t UndoSteps() const { return undo_.size(); }
  std::size_t RedoSteps() const { return redo_.size(); }

 private:
  std::vector<CarSnapshot> undo_;
  std::vector<CarSnapshot> redo_;
  CarSnapshot saved_;
};

// The open car's history.
UndoHistory& CarHistory();
void ResetCarHistory();

}  // namespace wb
