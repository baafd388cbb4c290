// Shell flight, firing, blasts, the random strike and the sky target.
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
void ImpactBlast(int16_t x, int16_t y);
void DestructionBlast(int16_t x, int16_t y);
void StrikeAtRandom();
void HitSkyTarget();
