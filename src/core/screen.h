// The pieces of the match screen that several rooms draw: tanks, the sky
// target, the field's frame, the prompt box and the bottom bar. Each is drawn
// the same way by whoever draws it.
#pragma once

#include <string_view>

// A tank is a colour-15 ellipse filled with its player's colour; the fill
// also wipes out the barrel pointer.
void DrawTank(int player);
void EraseTank(int player);

// The sky target at TargetX, TargetY: a body of colour 5 in a rim of 13.
void DrawSkyTarget();

// The frame's left, bottom and right lines around the field.
void DrawFieldFrame();

// The box in the bottom bar where prompts stand, with text at x in white.
void ShowPrompt(int x, std::string_view text);
// The prompt box's colour at a brightness of 3..10.
void LightPrompt(int level);
// The next step of a waiting prompt's pulse: 3 up to 10, then 3 again.
void PulsePrompt(int& level);

// The bar below the field: both players' names and the banner's credit.
void DrawBottomBar();
