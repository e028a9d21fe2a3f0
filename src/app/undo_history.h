// Undo and redo for the open car. The main loop takes a snapshot of the car (its image and
// texts) around every key it hands to an editor screen and, whenever the key changed the car,
// keeps what differs between the two (app/car_change.h); the screens know nothing of it. A
// one-field edit keeps tens of bytes, so the history goes back to the car's loading however
// long the session.
//
// Undoing writes back only the bytes and texts a change holds, so every change of the open
// car has to be recorded here as it happens: the history starts from the state loaded, and
// each recorded change starts from the state the last one led to.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "app/car_change.h"
#include "app/car_snapshot.h"

namespace wb {

class UndoHistory {
 public:
  // A car was loaded: no history yet, and this is the state its file holds.
  void Start(const CarSnapshot& loaded);
  // The car changed from `before` to `after`: the change is one undo away, and nothing is
  // left to redo. Nothing is kept when the two are the same.
  void Record(const CarSnapshot& before, const CarSnapshot& after);
  // The car was written to its file as it is now.
  void MarkSaved(const CarSnapshot& saved);

  // The state to go back (or forward) to from `current`, the state the last change led to
  // (or the last undone one came from); nothing when there is none.
  std::optional<CarSnapshot> Undo(const CarSnapshot& current);
  std::optional<CarSnapshot> Redo(const CarSnapshot& current);

  // The file holds exactly this state.
  bool IsSaved(const CarSnapshot& state) const { return state == saved_; }
  std::size_t UndoSteps() const { return undo_.size(); }
  std::size_t RedoSteps() const { return redo_.size(); }

 private:
  std::vector<CarChange> undo_;
  std::vector<CarChange> redo_;
  CarSnapshot saved_;
};

// The open car's history.
UndoHistory& CarHistory();
void ResetCarHistory();

}  // namespace wb
