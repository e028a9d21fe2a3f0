// type_keys SCRIPT: types a key script (the headless runs' words: key names, "strings",
// single characters) into the editor's window through the system's input, as a keyboard
// does, one key every 200 ms once the window is up. For the comparison of a session in the
// Windows window with the same keys run headless on Linux (scripts/windows-tests).
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/key_script.h"
#include "support/win32/typed_keys.h"

namespace {

using namespace std::chrono_literals;

struct Stroke {
  WORD key;
  bool shift;
};

// The key that gives a key code on this keyboard layout, or nothing.
bool StrokeOf(wb::KeyCode code, Stroke& stroke) {
  struct Extended {
    wb::KeyCode code;
    WORD key;
  };
  static constexpr Extended kExtended[] = {
      {wb::key::kEnter, VK_RETURN},   {wb::key::kEsc, VK_ESCAPE}, {wb::key::kTab, VK_TAB},
      {wb::key::kBackspace, VK_BACK}, {wb::key::kHome, VK_HOME},  {wb::key::kEnd, VK_END},
      {wb::key::kUp, VK_UP},          {wb::key::kDown, VK_DOWN},  {wb::key::kLeft, VK_LEFT},
      {wb::key::kRight, VK_RIGHT},    {wb::key::kPgUp, VK_PRIOR}, {wb::key::kPgDn, VK_NEXT},
      {wb::key::kIns, VK_INSERT},     {wb::key::kDel, VK_DELETE},
  };
  for (const Extended& extended : kExtended) {
    if (extended.code == code) {
      stroke = {extended.key, false};
      return true;
    }
  }
  if (code >= wb::key::kF1 && code <= wb::key::kF10) {
    stroke = {static_cast<WORD>(VK_F1 + (code - wb::key::kF1)), false};
    return true;
  }
  if (code < 32 || code > 126) return false;
  const SHORT found = VkKeyScanW(static_cast<wchar_t>(code));
  if (found == -1 || (found & 0x0600)) return false;  // none, or only with Ctrl or Alt
  stroke = {static_cast<WORD>(found & 0xFF), (found & 0x0100) != 0};
  return true;
}

void Type(const Stroke& stroke) {
  if (stroke.shift) {
    wb::test::TypeVirtualKey(stroke.key, {VK_SHIFT});
  } else {
    wb::test::TypeVirtualKey(stroke.key);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: type_keys SCRIPT\n");
    return 64;
  }
  const wb::KeyScript script = wb::ParseKeyScript(argv[1]);
  if (!script.error.empty()) {
    std::fprintf(stderr, "type_keys: %s\n", script.error.c_str());
    return 64;
  }
  std::vector<Stroke> strokes;
  for (const wb::KeyBatch& batch : script.batches) {
    for (const wb::KeyCode code : batch) {
      Stroke stroke{};
      if (!StrokeOf(code, stroke)) {
        std::fprintf(stderr, "type_keys: no key types code %u here\n", code);
        return 64;
      }
      strokes.push_back(stroke);
    }
  }
  HWND window = nullptr;
  for (int wait = 0; wait < 300 && !(window && IsWindowVisible(window)); ++wait) {
    std::this_thread::sleep_for(100ms);
    window = FindWindowW(L"WrenchbayWindow", nullptr);
  }
  if (!window) {
    std::fprintf(stderr, "type_keys: the editor's window did not open\n");
    return 1;
  }
  SetForegroundWindow(window);
  std::this_thread::sleep_for(500ms);
  for (const Stroke& stroke : strokes) {
    Type(stroke);
    std::this_thread::sleep_for(200ms);
  }
  return 0;
}
