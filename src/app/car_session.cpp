/*
 * Connects the car in the editor with its undo history, its recovery file and the texts shown
 * about it. CarKeyWatch takes a snapshot when it is built, before the key is handled, and
 * KeyHandled compares it with the car afterwards to start the history, record a change or mark a
 * save. Undo and redo replace the car's state directly and set the modified flag from the
 * history's saved state.
 */
#include "app/car_session.h"

#include "app/program.h"
#include "app/recovery_file.h"
#include "cardata/car_image.h"
#include "garage/car_sets.h"
#include "shell/settings.h"
#include "shell/shell_state.h"

namespace wb {
namespace {

struct CarSessionState {
  // F10 wrote the car and nothing changed since.
  bool savedNotice = false;
};

CarSessionState& Session() {
  static CarSessionState state;
  return state;
}

std::string OpenCarBase() {
  return CarList().Row(CurrentCarIndex()).base;
}

// The folder is joined on as it stands, so carsDir must end in its separator: "CARS\" and base
// AAAA give CARS\CARAAAA.RES.
std::string OpenCarFilePath() {
  return CurrentSettings().carsDir + "CAR" + OpenCarBase() + ".RES";
}

bool StepThroughHistory(bool undo) {
  CarState& car = Car();
  const CarSnapshot current = SnapshotOfCar(car);
  const std::optional<CarSnapshot> target =
      undo ? CarHistory().Undo(current) : CarHistory().Redo(current);
  if (!target) return false;
  RestoreCar(car, *target);
  // Stepping back past a save makes the car modified again, since the file then holds another
  // state.
  car.modifiedFlag = !CarHistory().IsSaved(*target);
  Session().savedNotice = false;
  return true;
}

// A car was just opened from the Garage: its history starts from the file's state, and the
// changes kept by an earlier run are one undo away once restored.
void StartHistoryOfOpenedCar() {
  // Taken before the recovery offer, which may change the car, so that the file's state stays the
  // start of the history.
  const CarSnapshot loaded = SnapshotOfCar(Car());
  CarHistory().Start(loaded);
  Session().savedNotice = false;
  if (OfferRecovery(CurrentSettings().carsDir, OpenCarBase())) {
    CarHistory().Record(loaded, SnapshotOfCar(Car()));
  }
}

}  // namespace

bool CarIsOpen() {
  return IsEditorScreen(Shell().viewMode);
}

bool OpenCarHasUnsavedChanges() {
  return CarIsOpen() && Car().modifiedFlag;
}

CarKeyWatch::CarKeyWatch() : carWasOpen_(CarIsOpen()) {
  // before_ stays empty when no car is open; KeyHandled returns before using it in that case.
  if (!carWasOpen_) return;
  before_ = SnapshotOfCar(Car());
  savesBefore_ = Car().saveCount;
}

void CarKeyWatch::KeyHandled() {
  if (!CarIsOpen()) {
    Session().savedNotice = false;
    return;
  }
  // The key opened this car, so there is no earlier state to compare with.
  if (!carWasOpen_) {
    StartHistoryOfOpenedCar();
    return;
  }
  const CarState& car = Car();
  const CarSnapshot now = SnapshotOfCar(car);
  if (now != *before_) {
    CarHistory().Record(*before_, now);
    Session().savedNotice = false;
  }
  // Comes after Record, so that a key which both changes and saves the car marks the new state as
  // the saved one.
  if (car.saveCount != savesBefore_) {
    CarHistory().MarkSaved(now);
    Session().savedNotice = true;
  }
  // An entry box left with Esc marks the car modified without changing it.
  if (car.modifiedFlag) Session().savedNotice = false;
}

bool UndoCarChange() {
  return StepThroughHistory(true);
}

bool RedoCarChange() {
  return StepThroughHistory(false);
}

std::string QuitQuestionMessage() {
  // The car's warning comes first; settings are mentioned only when no car changes would be lost.
  if (OpenCarHasUnsavedChanges()) return "Unsaved changes to " + OpenCarBase() + " will be lost.";
  if (Shell().viewMode == kConfigView && SettingsData().settingsModified) {
    return "Unsaved settings will be lost.";
  }
  return "Do you really want to leave?";
}

std::string WindowTitleText() {
  const std::string program = kProgramTitle;
  if (!CarIsOpen()) return program;
  const CarState& car = Car();
  std::string text = OpenCarBase();
  if (!car.carTexts.longName.empty()) text += " " + car.carTexts.longName;
  if (car.modifiedFlag) {
    // The star excludes the saved note: a modified AAAA named Test shows "*AAAA Test - " and the
    // program title.
    text = "*" + text;
  } else if (Session().savedNotice) {
    text += " (saved to " + OpenCarFilePath() + ")";
  }
  return text + " - " + program;
}

std::string KeepUnsavedChanges() {
  if (!OpenCarHasUnsavedChanges()) return {};
  const std::string base = OpenCarBase();
  const std::string path = RecoveryFilePath(CurrentSettings().carsDir, base);
  // A failed write is reported in the returned line together with its reason.
  if (const FileStatus written = WriteRecoveryFile(path); !written) {
    return "The unsaved changes to " + base + " could not be kept: " + written.message;
  }
  return "The unsaved changes to " + base + " were kept in " + path +
         "; opening the car offers them.";
}

// Clears the history along with the notice, since both describe the same car.
void ResetCarSession() {
  Session() = CarSessionState{};
  ResetCarHistory();
}

}  // namespace wb
