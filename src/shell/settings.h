// The program's settings and their file, "PITCREW3.CFG" in the current directory.
#pragma once

#include <array>
#include <cstdint>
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

struct SettingsState {
  Settings settings;
  bool settingsModified = false;
};

SettingsState& SettingsData();
inline Settings& CurrentSettings() {
  return SettingsData().settings;
}
void ResetSettingsState();

// One 521-byte record and back; a length byte above a field's capacity is cut to it.
std::array<uint8_t, kSettingsRecordSize> EncodeSettings(const Settings& settings);
Settings DecodeSettings(const uint8_t* record);

// Loads the settings from the file, or creates it with the defaults when there is none. A
// file that exists but could not be read (a FIFO or folder in its place, among others), or
// holds no whole record, leaves Settings as it was; a record that is damaged (a length
// above a field's capacity, control characters) is read as far as it goes. Each of these
// is kept for TakePendingSettingsProblem, so that the user is told once a surface is open.
void ReadSettings();
// Writes Settings as one record and clears SettingsModified; fails (and leaves the old file
// and Settings as they were) when the file cannot be written.
FileStatus WriteSettings();
// What the user is told when WriteSettings failed.
std::string SettingsWriteProblem(const FileStatus& status);

// A settings problem to show the user once a surface is open (empty when none).
std::string TakePendingSettingsProblem();

}  // namespace wb
