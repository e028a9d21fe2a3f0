// The Garage's start-up preparation, its keys and its dialog commands.
#include "garage/garage_screen.h"

#include <optional>
#include <string>
#include <string_view>

#include "cardata/car_image.h"
#include "garage/car_sets.h"
#include "garage/folder_bounds.h"
#include "garage/garage_claim.h"
#include "garage/garage_screen_lists.h"
#include "platform/files.h"
#include "shell/dialogs.h"
#include "shell/settings.h"
#include "shell/shell_state.h"
#include "shell/utilities.h"
#include "ui/entry_boxes.h"

namespace wb {

namespace {

using garage::CarCount;
using garage::FolderCount;
using garage::SpareCount;
using garage::SpareRows;

constexpr int kFolderNameLength = 8;
constexpr int kBaseNameLength = 4;
// ListSpareFolders' code for a spare cars directory that does not exist.
constexpr int kPathNotFound = 3;

CarOpenedHook carOpenedHook = nullptr;

const std::string& CarsDir() {
  return CurrentSettings().carsDir;
}
const std::string& SpareCarsDir() {
  return CurrentSettings().spareCarsDir;
}

// The base of the car under the cars pane's cursor (the handler keeps the cursor in range).
std::string CursorCarBase() {
  return CarList().Row(Shell().selectedItem).base;
}

void RescanCars() {
  GarageScreen().listedCarsDir = CarsDir();
  ScanCarDirectory(CarsDir());
}
// A folder that is there but cannot be listed (a read error, no permission) is said so,
// rather than shown as a folder without cars or folders.
void ReportUnreadableSpareFolder(std::string_view dir) {
  MessageBox("Error: Spare Cars", "The folder " + FolderText(dir) + " cannot be read.");
}
bool SpareFolderUnreadable(int code, std::string_view dir) {
  return code == kPathNotFound && FolderExists(dir);
}

// The list is also made ready while the pane is closed; only a list the user sees is said
// to be unreadable.
void RescanSpares() {
  const int code = ScanCarDirectory(SpareLocation(), ScanTarget::kSpareList);
  if (GarageScreen().spareOpen && SpareFolderUnreadable(code, SpareLocation())) {
    ReportUnreadableSpareFolder(SpareLocation());
  }
}
// The spare location's folders and then its cars, said once when the folder cannot be read.
void ListSpareLocation() {
  const std::string& dir = SpareLocation();
  const bool foldersUnreadable = SpareFolderUnreadable(ListSpareFolders(dir), dir);
  const int code = ScanCarDirectory(dir, ScanTarget::kSpareList);
  if (foldersUnreadable || SpareFolderUnreadable(code, dir)) ReportUnreadableSpareFolder(dir);
}

// Puts the cars pane's cursor on the car of that base; false, with the cursor where it was,
// when the car is not listed.
bool PutCursorOnCar(std::string_view base) {
  for (int16_t row = 1; row <= CarCount(); ++row) {
    if (CarList().Row(row).base == base) {
      Shell().selectedItem = row;
      return true;
    }
  }
  return false;
}

// The message of an operation that names the files it left ("... Left in CARS\: STC001.P3S,
// CARC001.RES.") with the names counted instead ("... Left in CARS\: 2 files."); empty when
// the message does not end with names of car set files.
std::string WithLeftFilesCounted(std::string_view message) {
  const std::size_t colon = message.rfind(": ");
  if (colon == std::string_view::npos || !message.ends_with('.')) return {};
  std::string_view names = message.substr(colon + 2, message.size() - colon - 3);
  int count = 0;
  for (;;) {
    const std::size_t comma = names.find(", ");
    // Only set files: a piece of a name that holds ", " is no such name, so none is counted twice.
    const std::string_view name = names.substr(0, comma);
    if (!IsResourceFileName(name) && !IsShapeFileName(name)) return {};
    ++count;
    if (comma == std::string_view::npos) break;
    names.remove_prefix(comma + 2);
  }
  return std::string(message.substr(0, colon + 2)) + std::to_string(count) +
         (count == 1 ? " file." : " files.");
}

// Shows why a set operation could not finish; a file of the new set already at the
// destination is told with the Garage's collision message.
void ReportIfUnfinished(const FileStatus& status, std::string_view what) {
  if (status) return;
  const std::string title = "Error: " + std::string(what);
  if (status.error == FileError::kCollision) {
    MessageBox(title, "Car files colision detected.");
    return;
  }
  const std::string counted = WithLeftFilesCounted(status.message);
  if (counted.empty()) {
    MessageBox(title, status.message);
  } else {
    FileListMessageBox(title, status.message, counted);
  }
}

// The garage's folders a command is about to use are this program's: one made or put back
// since it became the garage's folder is locked now. False, after saying so, when another
// copy of the editor holds it.
bool Held(const FileStatus& held) {
  if (!held) MessageBox(kGarageInUseTitle, held.message);
  return held.ok;
}
bool CarsFolderHeld() {
  return Held(CarsFolderIsNow(CarsDir()));
}
bool SpareCarsFolderHeld() {
  return Held(SpareCarsFolderIsNow(SpareCarsDir()));
}
bool GarageFoldersHeld() {
  return Held(GarageFoldersAreNow(CarsDir(), SpareCarsDir()));
}

// Why a folder of the spare cars folder (named as the user knows it) cannot be taken: it
// leads outside the spare cars folder, or where it leads cannot be told. Empty when it can.
std::string WhereFolderLeads(const std::string& folder, const std::string& named) {
  const std::optional<bool> inside = FolderLiesWithin(folder, SpareCarsDir());
  if (!inside) return "Could not tell where " + named + " leads.";
  if (!*inside) return named + " leads outside the spare cars folder.";
  return {};
}

// The spare location, every link resolved, still lies inside the spare cars folder: a set is
// copied or moved only between the garage's folders. False, after saying so, when it does
// not (or cannot be told to).
bool SpareLocationInsideSpares(std::string_view title) {
  if (SpareLocation() == SpareCarsDir()) return true;
  const std::string problem = WhereFolderLeads(SpareLocation(), SpareLocation());
  if (!problem.empty()) MessageBox("Error: " + std::string(title), problem);
  return problem.empty();
}

// Whether a row of the cars list shows the car of that base.
bool CarListShows(std::string_view base) {
  for (int16_t row = 1; row <= CarList().count; ++row) {
    if (SameNameIgnoringCase(CarList().Row(row).base, base)) return true;
  }
  return false;
}

void OpenCursorCar() {
  const int16_t row = Shell().selectedItem;
  const std::string base = CarList().Row(row).base;
  if (!CarsFolderHeld()) return;
  // Two files of one name in other letters: either could be taken for the other.
  if (const FileStatus one = CheckSingleResourceFile(base, CarsDir()); !one) {
    MessageBox("Error: Open Car " + base, one.message);
    return;
  }
  const std::string path = CarsDir() + "CAR" + base + ".RES";
  const CarFileResult loaded = LoadCarFile(path);
  if (!loaded) {
    // The car in memory is untouched and the Garage stays.
    MessageBox("Error: Bad Car File",
               Cut255(std::string(LastComponent(path)) + ": " + loaded.message));
    return;
  }
  CurrentCarIndex() = row;
  SwitchScreen(kEngineView);
  if (carOpenedHook != nullptr) carOpenedHook();
}

void EnterCursorFolder() {
  const std::string& name = FolderList().Row(Shell().areaAnchor);
  if (!IsPlainFolderName(name)) {
    MessageBox("Error: Load Folder", "A folder whose name holds \\ or / cannot be opened.");
    return;
  }
  const std::string location = SpareLocation() + name + "\\";
  // A longer path could only be cut, and a cut path names another folder.
  if (location.size() > kMaxStringLength) return;
  if (const std::string problem = WhereFolderLeads(location, name); !problem.empty()) {
    MessageBox("Error: Load Folder", problem);
    return;
  }
  SpareLocation() = location;
  Shell().areaAnchor = 1;
  SparePage() = 0;
  ListSpareLocation();
}

// The row of a folder of the current location (1-based), or 1 when it is not listed.
int16_t FolderRow(std::string_view name) {
  for (int16_t row = 1; row <= FolderCount(); ++row) {
    if (FolderList().Row(row) == name) return row;
  }
  return 1;
}

// Backspace: up to the folder holding the current location, never above the spare cars
// directory; the cursor lands on the folder just left.
void LeaveCurrentFolder() {
  const std::string& top = SpareCarsDir();
  const std::string& location = SpareLocation();
  if (location.size() <= top.size() || location.compare(0, top.size(), top) != 0) return;
  // Below the top the location is folder names, each followed by "\".
  const std::string below = location.substr(top.size(), location.size() - top.size() - 1);
  const std::size_t cut = below.find_last_of('\\');
  const std::string left = cut == std::string::npos ? below : below.substr(cut + 1);
  SpareLocation() = top + (cut == std::string::npos ? "" : below.substr(0, cut + 1));
  SparePage() = 0;
  ListSpareLocation();
  Shell().areaAnchor = FolderRow(left);
}

void MoveCursorCarIntoSpares() {
  const std::string base = CursorCarBase();
  const std::string title = "Move Car " + base + " to Spares";
  if (!GarageFoldersHeld() || !SpareLocationInsideSpares(title)) return;
  // The old set is deleted only once the copy in the spares is complete.
  const FileStatus moved = MoveCarFiles(base, CarsDir(), SpareLocation());
  ReportIfUnfinished(moved, title);
  if (moved.error == FileError::kCollision) return;
  RescanCars();
  RescanSpares();
}

void CopyCursorSpareIntoCars() {
  const std::string base = SpareList().Row(Shell().areaAnchor - FolderCount()).base;
  const std::string title = "Copy Spare Car " + base + " to Cars";
  if (!GarageFoldersHeld() || !SpareLocationInsideSpares(title)) return;
  const FileStatus copied = CopyCarFiles(base, base, SpareLocation(), CarsDir());
  ReportIfUnfinished(copied, title);
  if (copied.error == FileError::kCollision) return;
  RescanCars();
}

// Opens the pane on the spare cars directory, starting at its first row and page.
void ShowSpareCarsDirectory() {
  GarageScreen().spareOpen = true;
  Shell().areaAnchor = 1;
  SparePage() = 0;
  SpareLocation() = SpareCarsDir();
  RescanSpares();
}

void OpenSparePane() {
  const std::string dir = SpareCarsDir();
  const int listed = ListSpareFolders(dir);
  if (SpareFolderUnreadable(listed, dir)) {
    ReportUnreadableSpareFolder(dir);
    return;
  }
  if (listed != kPathNotFound) {
    // Made since the start, perhaps: it is the garage's from now on.
    if (!SpareCarsFolderHeld()) return;
    ShowSpareCarsDirectory();
    if (SpareRows() == 0) {
      MessageBox("Info: Empty Spare Cars", "Move car into spares or Make folder.");
    }
    return;
  }
  if (!Confirm("Info: No Spare Cars Folder Found", "Create folder " + dir + "?")) return;
  const FileStatus made = MakeFolder(dir);
  if (!made) {
    // The pane stays closed: it would list a folder that is not there.
    MessageBox("Error: Make Folder", made.message);
    return;
  }
  if (!SpareCarsFolderHeld()) return;
  ShowSpareCarsDirectory();
}

void CloseSparePane() {
  GarageScreen().spareOpen = false;
  Shell().areaAnchor = 1;
}

// Up and Down: the cursor wraps from one end of its list to the other.
bool MoveCursor(bool down) {
  GarageScreenState& state = GarageScreen();
  ShellState& shell = Shell();
  if (state.spareOpen) {
    const int rows = SpareRows();
    if (rows <= (down ? 1 : 0)) return false;
    state.previousAreaAnchor = shell.areaAnchor;
    if (down) {
      shell.areaAnchor = shell.areaAnchor >= rows ? 1 : shell.areaAnchor + 1;
    } else {
      shell.areaAnchor = shell.areaAnchor <= 1 ? rows : shell.areaAnchor - 1;
    }
    RedrawGarageCursor(true);
    return false;
  }
  const int n = CarCount();
  state.previousSelectedItem = shell.selectedItem;
  if (down) {
    shell.selectedItem = shell.selectedItem >= n ? 1 : shell.selectedItem + 1;
  } else {
    shell.selectedItem = shell.selectedItem <= 1 ? (n > 0 ? n : 1) : shell.selectedItem - 1;
  }
  RedrawGarageCursor(false);
  return false;
}

// Carries out one key; true when the screen must be drawn in full.
bool ActOnKey(KeyCode key) {
  const bool open = GarageScreen().spareOpen;
  const int n = CarCount();
  ShellState& shell = Shell();
  switch (key) {
    case key::kEnter:
      if (!open && n > 0) {
        OpenCursorCar();
        return true;
      }
      if (open && shell.areaAnchor <= FolderCount()) {
        EnterCursorFolder();
        return true;
      }
      return false;
    case key::kF4:
      if (open || n == 0) return false;
      OpenCursorCar();
      return true;
    case key::kF2:
      if (!open || n == 0) return false;
      MoveCursorCarIntoSpares();
      return true;
    case key::kF3:
      if (!open || SpareCount() == 0 || shell.areaAnchor <= FolderCount() ||
          !garage::RoomForAnotherCar()) {
        return false;
      }
      CopyCursorSpareIntoCars();
      return true;
    case key::kF5:
      if (open || n == 0 || !garage::RoomForAnotherCar()) return false;
      CopyOrRenameCar(false);
      return true;
    case key::kF6:
      if (open || n == 0) return false;
      CopyOrRenameCar(true);
      return true;
    case key::kF7:
      if (!open || SpareLocation() != SpareCarsDir()) return false;
      NewSpareFolder();
      return true;
    case key::kF8:
      if (open || n == 0) return false;
      ConfirmDeleteCar();
      return true;
    case key::kF9:
      if (open) {
        CloseSparePane();
      } else {
        OpenSparePane();
      }
      return true;
    case key::kBackspace:
      if (!open || SpareLocation() == SpareCarsDir()) return false;
      LeaveCurrentFolder();
      return true;
    case key::kRight:
      if (open) return false;
      OpenSparePane();
      return true;
    case key::kLeft:
      if (!open) return false;
      CloseSparePane();
      return true;
    case key::kDown:
      return MoveCursor(true);
    case key::kUp:
      return MoveCursor(false);
    case key::kPgUp:
      if (!open || !garage::SparePaging() || !garage::HasPreviousSparePage()) return false;
      --SparePage();
      RescanSpares();
      return true;
    case key::kPgDn:
      if (!open || !garage::SparePaging() || !garage::HasNextSparePage()) return false;
      ++SparePage();
      RescanSpares();
      return true;
    case key::kHome:
      shell.viewMode = kConfigView;
      shell.selectedItem = 1;
      return true;
    default:
      return false;
  }
}

}  // namespace

GarageScreenState& GarageScreen() {
  static GarageScreenState state;
  return state;
}

// The hook is part of the program's wiring, not of its state: a reset keeps it.
void ResetGarageScreenState() {
  GarageScreen() = GarageScreenState{};
}

CarOpenedHook SetCarOpenedHook(CarOpenedHook hook) {
  const CarOpenedHook previous = carOpenedHook;
  carOpenedHook = hook;
  return previous;
}

void PrepareGarage() {
  GarageScreen().spareOpen = false;
  SpareLocation() = SpareCarsDir();
  RescanSpares();
  RescanCars();
}

void ListSavedLongName() {
  const int16_t row = CurrentCarIndex();
  if (row < 1 || row > CarCount()) return;
  CarList().entries[static_cast<std::size_t>(row - 1)].longName = Car().carTexts.longName;
}

void RefreshGarageLists() {
  if (GarageScreen().listedCarsDir != CarsDir()) RescanCars();
}

bool HandleGarageKey(KeyCode key) {
  // A command lists each folder once: its set lookup's listing serves the scan it ends with.
  const ListingScope command;
  // Keys typed ahead are handled before the next draw, after earlier keys of the batch may
  // have shortened a list: no command may act on a row that is no longer there.
  garage::BringCursorsIntoRange();
  return ActOnKey(key);
}

void NewSpareFolder() {
  if (!SpareCarsFolderHeld()) return;
  const std::string name = UpperCase(TextEntry("", "New Spare Folder Name", kFolderNameLength));
  if (name.empty()) return;  // Esc, or Enter on nothing: the user changed their mind
  // The folder goes into the spare location itself: no separators, and no name starting
  // with "." ("." and "..", or a folder that no listing shows).
  const bool plainName = !name.empty() && name.front() != '.' && IsPlainFolderName(name);
  if (!plainName || !MakeFolder(SpareLocation() + name)) {
    MessageBox("Error: Make Folder", "That is not a valid name.");
    return;
  }
  // The new folder takes a row of the page, so the page's cars are read again.
  ListSpareLocation();
  Shell().areaAnchor = FolderRow(name);
}

void CopyOrRenameCar(bool rename) {
  const std::string base = CursorCarBase();
  if (!CarsFolderHeld()) return;
  const std::string newBase =
      UpperCase(TextEntry("", "New Four-Letter Base Name", kBaseNameLength));
  if (newBase.empty()) return;  // Esc, or Enter on nothing: the user changed their mind
  if (!IsValidBaseName(newBase)) {
    MessageBox("Error: Bad Input", "That is not a valid car base name.");
    return;
  }
  // The old set is deleted only once the new one is complete.
  const FileStatus done = rename ? RenameCarFiles(base, newBase, CarsDir())
                                 : CopyCarFiles(base, newBase, CarsDir(), CarsDir());
  if (done.error == FileError::kCollision) {
    // Files of a car no row shows (a shape file left without its resource file, say) are
    // named, so that the user knows what to move out of the way.
    const std::string inUse = "That car base name is already in use";
    MessageBox("Error: Bad Input",
               CarListShows(newBase) ? inUse + "." : inUse + ": " + done.message);
    return;
  }
  ReportIfUnfinished(done, (rename ? "Rename Car " : "Copy Car ") + base);
  RescanCars();
  // On the car made, or on the one acted on when none was (its row may have moved).
  if (!PutCursorOnCar(newBase)) PutCursorOnCar(base);
}

void ConfirmDeleteCar() {
  const std::string base = CursorCarBase();
  if (!CarsFolderHeld()) return;
  if (!Confirm("Confirmation of Delete Operation",
               "Are you sure you want to erase \"" + base + "\"?")) {
    return;
  }
  ReportIfUnfinished(DeleteCarFiles(base, CarsDir()), "Delete Car " + base);
  RescanCars();
}

}  // namespace wb
