// UTF-8, the program's own encoding of names and texts, to and from the UTF-16 of the
// Windows API.
#pragma once

#include <string>
#include <string_view>

namespace wb::win32 {

// Malformed UTF-8 (bytes of another code page) becomes U+FFFD, as Windows itself maps it.
std::wstring WideOfUtf8(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf8OfWide(std::wstring_view wide);

}  // namespace wb::win32
