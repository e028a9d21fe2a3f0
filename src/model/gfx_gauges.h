// The dashboard gauges of the open car: the needle tables of the speedometer and the rev
// meter with their position counts, the figure each needle position stands for, and the
// conversion of the speedometer between analog and digital. No drawing, no keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wb {

// Where a needle gauge keeps its fields in the physics record.
struct NeedleGauge {
  std::size_t centerX;    // word
  std::size_t centerY;    // word
  std::size_t count;      // word; only its low byte is ever changed
  std::size_t positions;  // pairs of bytes (X, Y)
  std::size_t capacity;   // entries the table has room for
};

extern const NeedleGauge kSpeedoGauge;
extern const NeedleGauge kRevMeterGauge;

// The count the "+" and "-" keys work on: the low byte of the count word.
uint8_t PositionCount(const NeedleGauge& gauge);
// The entries that exist in the table: the count word read as a signed word (none when it is
// below 1), never more than the table's capacity. A count loaded from a file may be larger;
// it is kept as it is, but nothing reads or draws past the table.
int UsablePositions(const NeedleGauge& gauge);
// Count + 1 in the low byte while it is below the capacity; false when it was already full.
bool AddNeedlePosition(const NeedleGauge& gauge);
// Count - 1 in the low byte while it is at least 1; false when it was 0.
bool RemoveNeedlePosition(const NeedleGauge& gauge);

// The speed needle position i stands for, 2.5 * i mph, as the screen shows it: the whole
// miles per hour right-aligned in 5 cells, then ".0" or ".5" ("    7.5" for i = 3).
std::string NeedleSpeedText(std::size_t i);
// The engine speed rev meter position i stands for: 128 * i rpm.
uint16_t NeedleRpm(std::size_t i);

// The speedometer is analog while its centre Y word is non-zero, digital while it is 0.
bool SpeedoIsAnalog();

struct SpeedoCenter {
  uint16_t x = 0;
  uint16_t y = 0;
  bool operator==(const SpeedoCenter&) const = default;
};
// The centre the last conversion to digital took away, kept for the whole run (across car
// loads and restarts), so that it can be given back to this or another car.
SpeedoCenter& SavedSpeedoCenter();
void ResetGfxGaugeState();

// Saves the speedometer's centre and sets both centre words to 0, which makes it digital.
// A digital speedometer is saved as it is, so (X, 0) comes back digital.
void ConvertSpeedoToDigital();
// On a digital speedometer: gives it the saved centre, or (1, 1) when nothing was saved
// (which is remembered as the saved centre). Does nothing and returns false on an analog one.
bool ConvertSpeedoToAnalog();

}  // namespace wb
