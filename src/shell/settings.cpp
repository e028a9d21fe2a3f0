#include "shell/settings.h"

#include <algorithm>

#include "platform/files.h"

namespace wb {
namespace {

constexpr std::size_t kVideoOffset = 0;
// Each field is a length byte followed by its full capacity: 1 + 8 puts the next field at 9, 9 +
// 256 gives 265, and 265 + 256 gives the record size of 521. Changing a capacity moves everything
// behind it.
constexpr std::size_t kCarsDirOffset = 9;
constexpr std::size_t kSpareDirOffset = 265;

// Shown in a message box, so kept short enough to fit inside it.
std::string pendingProblem;

// Writes the length byte and the text but not the rest of the field, which keeps the zeros the
// caller's record starts with. Text beyond the capacity is dropped.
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

// A field whose length byte is above its capacity or whose text holds a control character
// was not written by this program (nor by a careful hand).
bool IsDamagedField(const uint8_t* field, std::size_t capacity) {
  // This test must come first: it keeps the scan below inside the field, as the scan trusts the
  // length byte.
  if (field[0] > capacity) return true;
  return std::any_of(field + 1, field + 1 + field[0], [](uint8_t c) { return c < ' '; });
}

bool IsDamagedRecord(const uint8_t* record) {
  return IsDamagedField(record + kVideoOffset, kVideoDriverCapacity) ||
         IsDamagedField(record + kCarsDirOffset, kPathCapacity) ||
         IsDamagedField(record + kSpareDirOffset, kPathCapacity);
}

Settings DefaultSettings() {
  return Settings{"VGA", "", ".\\SpareCars\\"};
}

}  // namespace

SettingsState& SettingsData() {
  static SettingsState state;
  return state;
}

// The pending text lives outside SettingsState, so it has to be cleared separately.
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

namespace {

// The file's settings, or the defaults (written as a new file unless the run has folders of
// its own).
void ReadSettingsFile() {
  SettingsState& state = SettingsData();
  const std::string name = kSettingsFileName;
  if (!PathExists(name)) {
    state.settings = DefaultSettings();
    if (state.runFolders.Any()) return;
    if (const FileStatus written = WriteSettings(); !written) {
      pendingProblem = written.error == FileError::kOpenWrite ? "Could not create " + name + "."
                                                              : SettingsWriteProblem(written);
    }
    return;
  }
  // Whole records only; the last one wins. A file that exists but cannot be read leaves the
  // settings in memory as they were.
  FileStatus why;
  const std::optional<FileBytes> file = ReadWholeFile(name, 1u << 20, &why);
  if (!file) {
    pendingProblem =
        why.error == FileError::kNotRegular ? why.message : "Could not read " + name + ".";
    return;
  }
  const std::vector<uint8_t>& bytes = file->bytes;
  if (bytes.size() < kSettingsRecordSize) {
    pendingProblem = name + " holds no settings record.";
    return;
  }
  for (std::size_t at = 0; at + kSettingsRecordSize <= bytes.size(); at += kSettingsRecordSize) {
    state.settings = DecodeSettings(bytes.data() + at);
    state.settingsModified = false;
  }
  const std::size_t last = (bytes.size() / kSettingsRecordSize - 1) * kSettingsRecordSize;
  if (IsDamagedRecord(bytes.data() + last)) pendingProblem = name + " holds damaged settings.";
}

}  // namespace

void ReadSettings() {
  ReadSettingsFile();
  SettingsState& state = SettingsData();
  if (state.runFolders.carsDir) state.settings.carsDir = *state.runFolders.carsDir;
  if (state.runFolders.spareCarsDir) state.settings.spareCarsDir = *state.runFolders.spareCarsDir;
}

FileStatus WriteSettings() {
  SettingsState& state = SettingsData();
  const auto record = EncodeSettings(state.settings);
  FileStatus status = WriteWholeFile(kSettingsFileName, record);
  if (status) {
    state.settingsModified = false;
    state.runFolders = RunFolders{};
  }
  return status;
}

std::string SettingsWriteProblem(const FileStatus& status) {
  switch (status.error) {
    case FileError::kDiskFull:
    case FileError::kReadOnly:
    case FileError::kNotRegular:
    case FileError::kNotRestored:
    case FileError::kLookUp:
      return status.message;
    default:
      return "Could not write " + std::string(kSettingsFileName) + ".";
  }
}

std::string TakePendingSettingsProblem() {
  std::string problem;
  // Swapping with an empty string hands the text over and clears it, so a problem is reported
  // once.
  problem.swap(pendingProblem);
  return problem;
}

}  // namespace wb
