/*
 * Edits the needle position counts of two gauges in the open car's record, turns a position index
 * into mph or rpm, and switches the speedometer between analog and digital. The gauge constants
 * hold only where the fields lie, so the count functions serve either gauge. The one state held
 * outside the record is the saved centre: going digital fills it, going analog writes it back.
 */
#include "model/gfx_gauges.h"

#include <algorithm>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "shell/utilities.h"

namespace wb {

const NeedleGauge kSpeedoGauge{sim::kSpeedoCenterX, sim::kSpeedoCenterY, sim::kSpeedoPosCount,
                               sim::kSpeedoPos, sim::kSpeedoPositions};
const NeedleGauge kRevMeterGauge{sim::kRevMeterCenterX, sim::kRevMeterCenterY,
                                 sim::kRevMeterPosCount, sim::kRevMeterPos,
                                 sim::kRevMeterPositions};

namespace {

constexpr uint16_t kRpmPerNeedlePosition = 128;
// Nothing saved yet: the first conversion to analog puts its needle centre here.
constexpr SpeedoCenter kFallbackCenter{1, 1};

}  // namespace

uint8_t PositionCount(const NeedleGauge& gauge) {
  return ReadSimByte(gauge.count);
}

int UsablePositions(const NeedleGauge& gauge) {
  // Signed, so a stored 0xFFFF reads as -1 and clamps to 0 entries.
  const int count = ReadSimInteger(gauge.count);
  return std::clamp(count, 0, static_cast<int>(gauge.capacity));
}

bool AddNeedlePosition(const NeedleGauge& gauge) {
  const uint8_t count = PositionCount(gauge);
  // A low byte already above the capacity is refused too, not only one equal to it.
  if (count >= gauge.capacity) return false;
  WriteSimByte(gauge.count, static_cast<uint8_t>(count + 1));
  return true;
}

bool RemoveNeedlePosition(const NeedleGauge& gauge) {
  const uint8_t count = PositionCount(gauge);
  // At 0 the subtraction would wrap the byte to 255.
  if (count < 1) return false;
  WriteSimByte(gauge.count, static_cast<uint8_t>(count - 1));
  return true;
}

std::string NeedleSpeedText(std::size_t i) {
  // For i = 3, 15 / 2 gives 7 and the odd index adds ".5".
  const auto wholeMph = static_cast<uint16_t>(i * 5 / 2);
  return FormatWord5(wholeMph) + (i % 2 == 0 ? ".0" : ".5");
}

uint16_t NeedleRpm(std::size_t i) {
  // Fits in a word up to i = 511 (65408); 512 would wrap to 0.
  return static_cast<uint16_t>(kRpmPerNeedlePosition * i);
}

bool SpeedoIsAnalog() {
  return ReadSimWord(sim::kSpeedoCenterY) != 0;
}

SpeedoCenter& SavedSpeedoCenter() {
  static SpeedoCenter saved;
  return saved;
}

void ResetGfxGaugeState() {
  SavedSpeedoCenter() = SpeedoCenter{};
}

void ConvertSpeedoToDigital() {
  // The centre must be read before the writes below clear it.
  SavedSpeedoCenter() = {ReadSimWord(sim::kSpeedoCenterX), ReadSimWord(sim::kSpeedoCenterY)};
  WriteSimWord(sim::kSpeedoCenterX, 0);
  WriteSimWord(sim::kSpeedoCenterY, 0);
}

bool ConvertSpeedoToAnalog() {
  if (SpeedoIsAnalog()) return false;
  SpeedoCenter& saved = SavedSpeedoCenter();
  // Only (0, 0) counts as nothing saved; (5, 0) is written back unchanged.
  if (saved == SpeedoCenter{}) saved = kFallbackCenter;
  WriteSimWord(sim::kSpeedoCenterX, saved.x);
  WriteSimWord(sim::kSpeedoCenterY, saved.y);
  return true;
}

}  // namespace wb
