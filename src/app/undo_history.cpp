/*
 * Keeps two stacks of car snapshots: a step pops the newest state from one and pushes the caller's
 * current state onto the other. UndoHistory does not touch the car itself; the caller supplies the
 * current snapshot and puts the returned one back with RestoreCar.
 */
#include "app/undo_history.h"

#include <utility>

namespace wb {
namespace {

// With undo holding A, B and current C, an undo returns B and leaves A to undo and C to redo. An
// empty `from` changes neither stack.
std::optional<CarSnapshot> Step(std::vector<CarSnapshot>& from, std::vector<CarSnapshot>& to,
                                const CarSnapshot& current) {
  if (from.empty()) return std::nullopt;
  CarSnapshot target = std::move(from.back());
  from.pop_back();
  to.push_back(current);
  return target;
}

}  // namespace

CarSnapshot SnapshotOfCar(const CarState& car) {
  return {car.carImage, car.carTexts};
}

// Only image and texts are replaced; modifiedFlag, saveCount and loadedFile stay as they are.
void RestoreCar(CarState& car, const CarSnapshot& snapshot) {
  car.carImage = snapshot.carImage;
  car.carTexts = snapshot.carTexts;
}

void UndoHistory::Start(const CarSnapshot& loaded) {
  undo_.clear();
  redo_.clear();
  saved_ = loaded;
}

void UndoHistory::Record(CarSnapshot before) {
  undo_.push_back(std::move(before));
  redo_.clear();
}

void UndoHistory::MarkSaved(const CarSnapshot& saved) {
  saved_ = saved;
}

std::optional<CarSnapshot> UndoHistory::Undo(const CarSnapshot& current) {
  return Step(undo_, redo_, current);
}

std::optional<CarSnapshot> UndoHistory::Redo(const CarSnapshot& current) {
  return Step(redo_, undo_, current);
}

UndoHistory& CarHistory() {
  static UndoHistory history;
  return history;
}

void ResetCarHistory() {
  CarHistory() = UndoHistory{};
}

}  // namespace wb
