#include "shell/settings.h"

#include <algorithm>

#include "platform/files.h"

namespace wb {
namespace {

constexpr std::size_t kVideoOffset = 0;
constexpr std::size_t kCarsDirOffset = 9;
constexpr std::size_t kSpareDirOffset = 265;

// Shown in a message box, so kept short enough to fit inside it (38 characters).
std::string pendingProblem;

void EncodeString(uint8_t* field, const std::string& text, std::size_t capacity) {
  const std::size_t length = std::min(text.size(), capacity);
  field[0] = static_cast<uint8_t>(length);
  std::copy_n(text.begin(), length, field + 1);
}

// A length byte above the field's capacity is cut to the capacity.
std::string DecodeString(const uint8_t* field, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(field[0], capacity);
  return std::string(reinterpret_cast<const char*>(field + 1), length);
}

Settings DefaultSettings() {
  return Settings{"VGA", "", ".\\SpareCars\\"};
}

}  // namespace

SettingsState& SettingsData() {
  static SettingsState state;
  return state;
}

void ResetSettingsState() {
  SettingsData() = SettingsState{};
  pendingProblem.clear();
}

std::array<uint8_t, kSettingsRecordSize> EncodeSettings(const Settings& settings) {
  std::array<uint8_t, kSettingsRecordSize> record{};
  EncodeString(record.data() + kVideoOffset, settings.videoDriver, kVideoDriverCapacity);
  EncodeString(record.data() + kCarsDirOffset, settings.carsDir, kPathCapacity);
  EncodeString(record.data() + kSpareDirOffset, settings.spareCarsDir, kPathCapacity);
  return record;
}

Settings DecodeSettings(const uint8_t* record) {
  return Settings{DecodeString(record + kVideoOffset, kVideoDriverCapacity),
                  DecodeString(record + kCarsDirOffset, kPathCapacity),
                  DecodeString(record + kSpareDirOffset, kPathCapacity)};
}

void ReadSettings() {
  SettingsState& state = SettingsData();
  if (!PathExists(kSettingsFileName)) {
    state.settings = DefaultSettings();
    if (!WriteSettings()) {
      pendingProblem = "Could not create " + std::string(kSettingsFileName) + ".";
    }
    return;
  }
  // Whole records only; the last one wins. A file that exists but cannot be read leaves the
  // settings in memory as they were.
  const std::optional<FileBytes> file = ReadWholeFile(kSettingsFileName, 1u << 20);
  if (!file) {
    pendingProblem = "Could not read " + std::string(kSettingsFileName) + ".";
    return;
  }
  const std::vector<uint8_t>& bytes = file->bytes;
  for (std::size_t at = 0; at + kSettingsRecordSize <= bytes.size(); at += kSettingsRecordSize) {
    state.settings = DecodeSettings(bytes.data() + at);
    state.settingsModified = false;
  }
}

bool WriteSettings() {
  const auto record = EncodeSettings(SettingsData().settings);
  const FileStatus status =
      WriteFileAtomic(kSettingsFileName, std::vector<uint8_t>(record.begin(), record.end()));
  if (!status) return false;
  SettingsData().settingsModified = false;
  return true;
}

std::string TakePendingSettingsProblem() {
  std::string problem;
  problem.swap(pendingProblem);
  return problem;
}

}  // namespace wb
