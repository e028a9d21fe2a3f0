// The program's settings and their file, "PITCREW3.CFG" in the current directory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.h"

namespace wb {

inline constexpr const char* kSettingsFileName = "PITCREW3.CFG";
inline constexpr std::size_t kSettingsRecordSize = 521;
inline constexpr std::size_t kVideoDriverCapacity = 8;
inline constexpr std::size_t kPathCapacity = 255;

struct Settings {
  std::string videoDriver;   // "VGA" or "SVGA" (at most 8 characters)
  std::string carsDir;       // a path prefix ending in "\", or empty for the current directory
  std::string spareCarsDir;  // likewise
  bool operator==(const Settings&) const = default;
};

// Folders given for one run (on the command line): each replaces the settings file's value
// at every read of the settings, until the settings are written (the file then holds what the
// Config screen showed, these folders among it). While a run has any, a missing settings file
// is not created: the run leaves the settings file as it was unless the user saves.
struct RunFolders {
  std::optional<std::string> carsDir;       // a path prefix, as Settings keeps it
  std::optional<std::string> spareCarsDir;  // likewise
  bool Any() const { return carsDir || spareCarsDir; }
};

struct SettingsState {
  Settings settings;
  bool settingsModified = false;
  RunFolders runFolders;
};

SettingsState& SettingsData();
inline Settings& CurrentSettings() {
  return SettingsData().settings;
}
void ResetSettingsState();

// One 521-byte record and back; a length byte above a field's capacity is cut to it.
std::array<uint8_t, kSettingsRecordSize> EncodeSettings(const Settings& settings);
Settings DecodeSettings(const uint8_t* record);

// Loads the settings from the file, or creates it with the defaults when there is none, and
// puts the run's folders over what it read. A
// file that exists but could not be read (a FIFO or folder in its place, among others), or
// holds no whole record, leaves Settings as it was; a record that is damaged (a length
// above a field's capacity, control characters) is read as far as it goes. Each of these
// is kept for TakePendingSettingsProblem, so that the user is told once a surface is open.
void ReadSettings();
// Writes Settings as one record, clears SettingsModified and forgets the run's folders (the
// file holds them now); fails (and leaves the old file, Settings and the run's folders as
// they were) when the file cannot be written.
FileStatus WriteSettings();
// What the user is told when WriteSettings failed.
std::string SettingsWriteProblem(const FileStatus& status);

// A settings problem to show the user once a surface is open (empty when none).
std::string TakePendingSettingsProblem();

}  // namespace wb
