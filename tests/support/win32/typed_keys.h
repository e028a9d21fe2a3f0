// Windows only: keys typed through the system's input (SendInput), as a keyboard types them,
// to the window that has the focus. For the Win32 window's tests and the type_keys tool.
#pragma once

#include <initializer_list>

namespace wb::test {

// A key (a virtual-key code) pressed and let go, with the keys given held down around it.
void TypeVirtualKey(unsigned short virtualKey, std::initializer_list<unsigned short> held = {});

}  // namespace wb::test
