/*
 * Keeps the car's changes on two stacks and moves one across per undo or redo. The resulting state
 * is only returned; putting it into the car is up to the caller.
 */
#include "app/undo_history.h"

#include <utility>

namespace wb {
namespace {

// Applies the last change of `from` to the current state, and moves it over to `to`.
std::optional<CarSnapshot> Step(std::vector<CarChange>& from, std::vector<CarChange>& to,
                                const CarSnapshot& current,
                                void (CarChange::*apply)(CarSnapshot&) const) {
  if (from.empty()) return std::nullopt;
  CarSnapshot target = current;
  (from.back().*apply)(target);
  // Moved only after it was applied, as moving may empty it. With 3 undo and 0 redo steps, one
  // undo leaves 2 and 1.
  to.push_back(std::move(from.back()));
  from.pop_back();
  return target;
}

}  // namespace

void UndoHistory::Start(const CarSnapshot& loaded) {
  undo_.clear();
  redo_.clear();
  saved_ = loaded;
}

void UndoHistory::Record(const CarSnapshot& before, const CarSnapshot& after) {
  std::optional<CarChange> change = CarChange::Between(before, after);
  // Returning before the clear below lets redo survive a key that changed nothing.
  if (!change) return;
  undo_.push_back(std::move(*change));
  redo_.clear();
}

void UndoHistory::MarkSaved(const CarSnapshot& saved) {
  // Both stacks stay, so undo can go back past a save.
  saved_ = saved;
}

std::optional<CarSnapshot> UndoHistory::Undo(const CarSnapshot& current) {
  return Step(undo_, redo_, current, &CarChange::TakeBack);
}

std::optional<CarSnapshot> UndoHistory::Redo(const CarSnapshot& current) {
  return Step(redo_, undo_, current, &CarChange::BringBack);
}

UndoHistory& CarHistory() {
  static UndoHistory history;
  return history;
}

void ResetCarHistory() {
  CarHistory() = UndoHistory{};
}

}  // namespace wb
