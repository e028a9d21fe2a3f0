#include "app/pointer_keys.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "garage/garage_screen.h"
#include "garage/garage_screen_lists.h"
#include "model/gear_model.h"
#include "model/power_curve.h"
#include "screens/config_screen.h"
#include "screens/editor_frame.h"
#include "screens/engine_screen.h"
#include "screens/gears_screen.h"
#include "screens/misc_screen.h"
#include "screens/text_screen.h"
#include "shell/shell_state.h"

namespace wb {
namespace {

// The keys a click gives, and whether it selected a row (which a double click then enters).
struct PointedKeys {
  std::vector<KeyCode> keys;
  bool row = false;
};

// The presses of back or forward that move a cursor from `from` to `to` directly, without
// wrapping around an end.
void AddSteps(std::vector<KeyCode>& keys, int from, int to, KeyCode back, KeyCode forward) {
  keys.insert(keys.end(), static_cast<std::size_t>(std::abs(to - from)),
              to < from ? back : forward);
}

PointedKeys RowSelection(int from, int to) {
  PointedKeys selection{{}, true};
  AddSteps(selection.keys, from, to, key::kUp, key::kDown);
  return selection;
}

// A cursor a key handler would first bring back to row 1.
int InRange(int cursor, int rows) {
  return cursor >= 1 && cursor <= rows ? cursor : 1;
}

// Up and Down move the cursor of the open pane only.
PointedKeys SelectGarageRow(int x, int y) {
  const std::optional<GarageRow> row = GarageRowAt(x, y);
  const bool spareOpen = GarageScreen().spareOpen;
  if (!row || row->spare != spareOpen) return {};
  const int rows = spareOpen ? garage::SpareRows() : garage::CarCount();
  if (row->row > rows) return {};
  const int cursor = spareOpen ? Shell().areaAnchor : Shell().selectedItem;
  return RowSelection(InRange(cursor, rows), row->row);
}

// Tab switches between the bounds (from whose first row Up and Down move) and the curve
// (from whose first point Left and Right move).
PointedKeys SelectEngineItem(int x, int y) {
  const std::optional<int16_t> item = EngineItemAt(x, y);
  if (!item) return {};
  const int16_t cursor = Shell().selectedItem;
  const bool onCurve = cursor >= kFirstCurveItem;
  const bool toCurve = *item >= kFirstCurveItem;
  PointedKeys selection{{}, true};
  int from = cursor;
  if (onCurve != toCurve) {
    selection.keys.push_back(key::kTab);
    from = toCurve ? kFirstCurveItem : 1;
  }
  if (toCurve) {
    AddSteps(selection.keys, from, *item, key::kLeft, key::kRight);
  } else {
    AddSteps(selection.keys, from, *item, key::kUp, key::kDown);
  }
  return selection;
}

// Up and Down reach the rows of the gears in use; Left and Right the cells of a row.
PointedKeys SelectGearCell(int x, int y) {
  const std::optional<GearTableCell> cell = GearTableCellAt(x, y);
  if (!cell || cell->row > GearsInUse()) return {};
  const int item = Shell().selectedItem - 1;
  PointedKeys selection = RowSelection(item / kGearTableColumns, static_cast<int>(cell->row));
  if (cell->column) {
    AddSteps(selection.keys, item % kGearTableColumns, static_cast<int>(*cell->column), key::kLeft,
             key::kRight);
  }
  return selection;
}

template <std::optional<int16_t> (*RowAt)(int, int)>
PointedKeys SelectRow(int x, int y) {
  const std::optional<int16_t> row = RowAt(x, y);
  if (!row) return {};
  return RowSelection(Shell().selectedItem, *row);
}

// The Config screen takes a cursor outside its three rows for its first.
PointedKeys SelectConfigRow(int x, int y) {
  const std::optional<int16_t> row = ConfigRowAt(x, y);
  if (!row) return {};
  return RowSelection(InRange(Shell().selectedItem, kConfigRowCount), *row);
}

struct ScreenRows {
  int16_t viewMode;
  PointedKeys (*select)(int x, int y);
};

// The screens whose rows a click selects; the GFX screen has its tab only.
constexpr ScreenRows kScreenRows[] = {
    {kGarageView, SelectGarageRow},     {kEngineView, SelectEngineItem},
    {kGearsView, SelectGearCell},       {kMiscView, SelectRow<MiscRowAt>},
    {kTextView, SelectRow<TextItemAt>}, {kConfigView, SelectConfigRow},
};

PointedKeys SelectAt(int x, int y) {
  const int16_t viewMode = Shell().viewMode;
  if (IsEditorScreen(viewMode)) {
    if (const std::optional<KeyCode> tab = TabKeyAt(x, y)) return {{*tab}, false};
  }
  for (const ScreenRows& screen : kScreenRows) {
    if (screen.viewMode == viewMode) return screen.select(x, y);
  }
  return {};
}

}  // namespace

std::vector<KeyCode> KeysForPointer(const PointerEvent& event) {
  if (event.kind == PointerEvent::Kind::kWheel) {
    return std::vector<KeyCode>(static_cast<std::size_t>(std::abs(event.notches)),
                                event.notches > 0 ? key::kUp : key::kDown);
  }
  PointedKeys selection = SelectAt(event.x, event.y);
  if (event.kind == PointerEvent::Kind::kDoubleClick && selection.row) {
    selection.keys.push_back(key::kEnter);
  }
  return selection.keys;
}

}  // namespace wb
