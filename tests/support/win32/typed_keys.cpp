/*
 * Gathers every press and release into one array for a single SendInput call, so no other input
 * can fall between them.
 */
#include "support/win32/typed_keys.h"

#include <windows.h>

#include <iterator>
#include <vector>

namespace wb::test {

void TypeVirtualKey(unsigned short virtualKey, std::initializer_list<unsigned short> held) {
  std::vector<INPUT> inputs;
  const auto add = [&](WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  for (const WORD key : held) add(key, false);
  add(virtualKey, false);
  add(virtualKey, true);
  // Released in reverse: Ctrl then Shift go down, Shift then Ctrl come up.
  for (auto key = std::rbegin(held); key != std::rend(held); ++key) add(*key, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace wb::test
