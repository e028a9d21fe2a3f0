// Feeds arbitrary bytes to the settings record decoder and to the settings reader. Every
// decoded field must keep within its capacity and hold exactly the bytes its length byte
// covers, and must survive a write and a read back. The reader, given the bytes as its file,
// must take the last whole record (or leave the settings as they were when there is none),
// report a problem exactly when there is no whole record or the last one is damaged (a
// length above its field's capacity, a control character in a text), and leave the file
// and its folder untouched.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "support/temp_dir.h"

namespace {

using wb::kSettingsRecordSize;

constexpr std::size_t kCarsDirOffset = 9;
constexpr std::size_t kSpareDirOffset = 265;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The field as its length byte says, cut to the field's capacity.
std::string FieldBytes(const uint8_t* record, std::size_t offset, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(record[offset], capacity);
  return std::string(reinterpret_cast<const char*>(record + offset + 1), length);
}

bool DamagedField(const uint8_t* record, std::size_t offset, std::size_t capacity) {
  const uint8_t length = record[offset];
  if (length > capacity) return true;
  return std::any_of(record + offset + 1, record + offset + 1 + length,
                     [](uint8_t c) { return c < ' '; });
}

bool DamagedRecord(const uint8_t* record) {
  return DamagedField(record, 0, wb::kVideoDriverCapacity) ||
         DamagedField(record, kCarsDirOffset, wb::kPathCapacity) ||
         DamagedField(record, kSpareDirOffset, wb::kPathCapacity);
}

void CheckDecoder(const uint8_t* record) {
  const wb::Settings settings = wb::DecodeSettings(record);
  Check(settings.videoDriver == FieldBytes(record, 0, wb::kVideoDriverCapacity));
  Check(settings.carsDir == FieldBytes(record, kCarsDirOffset, wb::kPathCapacity));
  Check(settings.spareCarsDir == FieldBytes(record, kSpareDirOffset, wb::kPathCapacity));
  const auto encoded = wb::EncodeSettings(settings);
  Check(wb::DecodeSettings(encoded.data()) == settings);
}

std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void CheckReader(const std::vector<uint8_t>& bytes) {
  static wb::test::TempDir folder;
  const std::filesystem::path file = folder / wb::kSettingsFileName;
  wb::test::WriteBytes(file, bytes);

  wb::ResetSettingsState();
  const wb::Settings before{"BEFORE", "CARS\\", "SPARE\\"};
  wb::CurrentSettings() = before;
  wb::SettingsData().settingsModified = true;
  {
    wb::test::ScopedCurrentDir inFolder(folder.Path());
    wb::ReadSettings();
  }
  const std::string problem = wb::TakePendingSettingsProblem();
  const std::size_t records = bytes.size() / kSettingsRecordSize;
  const bool damaged =
      records > 0 && DamagedRecord(bytes.data() + (records - 1) * kSettingsRecordSize);
  Check(problem.empty() == (records > 0 && !damaged));
  if (records == 0) {
    Check(wb::CurrentSettings() == before);
    Check(wb::SettingsData().settingsModified);
  } else {
    const uint8_t* last = bytes.data() + (records - 1) * kSettingsRecordSize;
    Check(wb::CurrentSettings() == wb::DecodeSettings(last));
    Check(!wb::SettingsData().settingsModified);
  }
  Check(wb::test::ReadBytes(file) == bytes);
  Check(FolderEntries(folder.Path()) == std::vector<std::filesystem::path>{wb::kSettingsFileName});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::array<uint8_t, kSettingsRecordSize> record{};
  std::copy_n(data, std::min(size, record.size()), record.begin());
  CheckDecoder(record.data());
  CheckReader(std::vector<uint8_t>(data, data + size));
  return 0;
}
