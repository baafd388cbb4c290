// Shell flight, firing, the random strike and the sky target.
#pragma once

#include <cstdint>

struct FlightEnd {
  int16_t endX = 0, endY = 0;
  int hitColour = 0;
};

FlightEnd FlyShell(int16_t power, int16_t angle, int16_t startX, int16_t startY,
                   int16_t trailColour, int16_t stepScale, bool sound, bool trail);
bool IsStopColour(int colour);

void FireShot(int player, int16_t muzzleX, int16_t muzzleY);
void StrikeAtRandom();
void HitSkyTarget();

// A flight that falls out through the bottom of the surface, where nothing can
// ever stop it, ends there and reports this row with colour 0.
inline constexpr int BelowField = 350;

// One of the sky target's shells fired back along a straight line, with its
// blast, erasing pass, crater and collapse. lastRow carries the row of the
// latest step from shell to shell, for the pitch. True when it destroyed a
// tank, which ends the target's reaction.
bool ReturnShot(int16_t& lastRow);
