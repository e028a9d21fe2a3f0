// The palette indices the screens draw with, named by the colour the program's palette gives
// them, for tests that read colours back off the frame.
#pragma once

namespace wb::test::palette {

inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kKeyRed = 4;  // the red of key names in the hints
inline constexpr int kGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightRed = 12;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

}  // namespace wb::test::palette
