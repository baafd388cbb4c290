// What the game's colours stand for on the match screen, where a number alone
// would not say.
#pragma once

namespace Colour {
inline constexpr int Sky = 0;
inline constexpr int Ground = 2;
inline constexpr int Stars = 3;
inline constexpr int TargetBody = 5;
// The palette entry that pulses while a prompt waits.
inline constexpr int PromptBox = 6;
inline constexpr int Bars = 7;
inline constexpr int Lines = 8;
inline constexpr int TargetRim = 13;
inline constexpr int Highlight = 14;
inline constexpr int Rim = 15;
}  // namespace Colour
