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

// A flight that falls out through the bottom of the surface, where nothing can
// ever stop it, ends there and reports this row with colour 0.
inline constexpr int BelowField = 350;

// The game counts in signed 16-bit numbers: results wrap as the machine did.
constexpr int16_t Wrap16(int value) {
  return static_cast<int16_t>(value);
}

// Energy after a loss. The blast sizes wrap, so with a huge BlastSize the
// loss can come out negative: a blast never gives energy, and energy stops at
// the smallest 16-bit value instead of wrapping round to a full tank.
int16_t LoseEnergy(int16_t energy, int loss);

// n times BlastSize, every size of the explosions.
int16_t BlastTimes(int n);

// The outlines of radius r, r - 1, ..., 1 in the current colour: a disc.
void DrawDisc(int16_t x, int16_t y, int16_t r);

// One of the sky target's shells fired back along a straight line, with its
// blast, erasing pass, crater and collapse. lastRow carries the row of the
// latest step from shell to shell, for the pitch. True when it destroyed a
// tank, which ends the target's reaction.
bool ReturnShot(int16_t& lastRow);
