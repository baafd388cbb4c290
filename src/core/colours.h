// What the game's colours stand for on the match screen, where a number alone
// would not say.
#pragma once

namespace Colour {
// The night sky, which also clears ground away, the ground and the stars
// scattered over it.
inline constexpr int Sky = 0, Ground = 2, Stars = 3;
// The tanks' bodies, player 1's red and player 2's blue; a shot's trail is its
// tank's colour plus TrailShift.
inline constexpr int Player1Tank = 4, Player2Tank = 1, TrailShift = 8;
// The sky target's body and rim, and the face it makes when it fires back.
inline constexpr int TargetBody = 5, TargetRim = 13, TargetFace = 8;
// A blast's rings, from the inside out.
inline constexpr int InnerRing = 12, MiddleRing = 14, OuterRing = 8;
// The palette entry of the prompt box, the one that pulses while a prompt waits.
inline constexpr int PromptBox = 6;
// The grey bars, boxes and frame, the dark grey lines, box edges and idle
// read-outs, the black of names and texts on the bars, the yellow of pointers,
// return fire, the wind and warnings, the white of rims and active read-outs.
inline constexpr int Bars = 7, Lines = 8, BarText = 0, Highlight = 14, Rim = 15;
}  // namespace Colour
