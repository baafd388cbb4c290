// What the game's colours stand for on the match screen, where a number alone
// would not say.
#pragma once

namespace Colour {
// The night sky, the ground and the stars scattered over it.
inline constexpr int Sky = 0, Ground = 2, Stars = 3;
// The sky target's body and rim.
inline constexpr int TargetBody = 5, TargetRim = 13;
// The palette entry of the prompt box, the one that pulses while a prompt waits.
inline constexpr int PromptBox = 6;
// The grey bars and frame, the dark grey lines and texts on them, the yellow
// of pointers and trails, the white of rims and prompt texts.
inline constexpr int Bars = 7, Lines = 8, Highlight = 14, Rim = 15;
}  // namespace Colour
