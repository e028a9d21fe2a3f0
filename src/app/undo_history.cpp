#include "app/undo_history.h"

#include <utility>

namespace wb {

void UndoHistory::Start(const CarSnapshot& loaded) {
  undo_.clear();
  redo_.clear();
  saved_ = loaded;
}

void UndoHistory::Record(const CarSnapshot& before, const CarSnapshot& after) {
  std::optional<CarChange> change = CarChange::Between(before, after);
  if (!change) return;
  undo_.push_back(std::move(*change));
  redo_.clear();
}

void UndoHistory::MarkSaved(const CarSnapshot& saved) {
  saved_ = saved;
}

std::optional<CarSnapshot> UndoHistory::Undo(const CarSnapshot& current) {
  if (undo_.empty()) return std::nullopt;
  CarSnapshot target = current;
  undo_.back().TakeBack(target);
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  return target;
}

std::optional<CarSnapshot> UndoHistory::Redo(const CarSnapshot& current) {
  if (redo_.empty()) return std::nullopt;
  CarSnapshot target = current;
  redo_.back().BringBack(target);
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  return target;
}

UndoHistory& CarHistory() {
  static UndoHistory history;
  return history;
}

void ResetCarHistory() {
  CarHistory() = UndoHistory{};
}

}  // namespace wb
