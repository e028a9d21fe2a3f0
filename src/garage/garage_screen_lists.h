// The counts the Garage's drawing and keys are decided by, read from the car set lists.
#pragma once

#include <cstdint>

#include "garage/car_sets.h"

namespace wb::garage {

// n: the cars listed from the cars directory.
inline int CarCount() {
  return CarList().count;
}
// F: the folders of the spare location.
inline int FolderCount() {
  return FolderList().count;
}
// m: the spare cars listed on the current page.
inline int SpareCount() {
  return SpareList().count;
}
// The rows of the spare pane: folders first, then the page's spare cars.
inline int SpareRows() {
  return FolderCount() + SpareCount();
}

// The spare cars a page holds beside the folders.
inline int SparePerPage() {
  return kListRows - FolderCount();
}
// The spare cars do not fit on one page.
inline bool SparePaging() {
  return FolderCount() + SpareList().total > kListRows;
}
inline bool HasPreviousSparePage() {
  return SparePage() > 0;
}
inline bool HasNextSparePage() {
  return static_cast<int32_t>(SparePerPage()) * (SparePage() + 1) < SpareList().total;
}

// Fewer cars than the game plays, so one more may be copied into the cars directory.
inline bool RoomForAnotherCar() {
  return CarCount() < kPlayableCars;
}

// Puts a cursor beyond its list (or before its start) back on row 1, as the drawing does.
void BringCursorsIntoRange();

}  // namespace wb::garage
