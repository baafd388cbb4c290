/*
 * Strikes one random spot near the bottom of the field: blast and damage first, then the crater,
 * then falling ground, and the tanks last because their footing may be gone.
 */
#include "ballistics/ballistics.h"
#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/helpers.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "sound/sound.h"

void StrikeAtRandom() {
  // As the game did: column 639 is never struck.
  const auto x = static_cast<int16_t>(RandomBelow(639));
  const auto y = static_cast<int16_t>(RandomBelow(50) + 300);
  DestructionBlast(x, y);
  PlayClip("kaboom", "1");
  SetColour(Colour::Sky);
  const int16_t radius = BlastTimes(30);
  // With BlastSize 1 the tones sink from 250 and 650 to 105 and 505.
  for (int r = radius; r >= 1; --r) {
    PlayTone(Wrap16(5 * r + 100));
    DrawCircle(x, y, r);
    PlayTone(Wrap16(5 * r + 500));
  }
  CollapseGround(Wrap16(x - radius), Wrap16(x + radius), Wrap16(y + radius));
  SettleTanks();
}
