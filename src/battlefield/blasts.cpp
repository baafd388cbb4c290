#include <algorithm>
#include <cstdlib>

#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "platform/surface/surface.h"
#include "sound/sound.h"

namespace {

// Damage falls off with the horizontal distance only; the vertical one just
// bounds the zone. Both tanks take it, the shooter's too, unclamped.
void DamageTanks(int x, int y, int16_t zone, int16_t full) {
  for (int p = 1; p <= 2; ++p) {
    const int dx = std::abs(x - TankX[p]);
    const int dy = std::abs(y - TankY[p]);
    if (dx < zone && dy < zone) Energy[p] = LoseEnergy(Energy[p], 5 * (full - dx));
  }
}

}  // namespace

int16_t LoseEnergy(int16_t energy, int loss) {
  return static_cast<int16_t>(std::max(-32768, energy - std::max(0, loss)));
}

int16_t BlastTimes(int n) {
  return Wrap16(n * BlastSize);
}

// As the game did: rings of outlines leave a few specks between them in a crater.
void DrawDisc(int16_t x, int16_t y, int16_t r) {
  for (int radius = r; radius >= 1; --radius) DrawCircle(x, y, radius);
}

void ImpactBlast(int16_t x, int16_t y) {
  const int16_t steps = BlastTimes(2);
  for (int i = 1; i <= steps; ++i) {
    PlayTone(Wrap16(10 * i));
    SetColour(Colour::InnerRing);
    DrawCircle(x, y, i);
    SetColour(Colour::MiddleRing);
    DrawCircle(x, y, Wrap16(2 * i));
    SetColour(Colour::OuterRing);
    DrawCircle(x, y, Wrap16(3 * i));
  }
  if (!DirtShot) DamageTanks(x, y, BlastTimes(6), BlastTimes(7));
  PlayClip("bang", "4");
}

void DestructionBlast(int16_t x, int16_t y) {
  PlayClip("kaboom", "2");
  const int16_t steps = BlastTimes(10);
  for (int i = 1; i <= steps; ++i) {
    PlayTone(Wrap16(200 - 5 * i));
    SetColour(Colour::InnerRing);
    DrawCircle(x, y, i);
    SetColour(Colour::MiddleRing);
    DrawCircle(x, y, Wrap16(2 * i));
    PlayTone(Wrap16(100 - 25 * i));
    SetColour(Colour::OuterRing);
    DrawCircle(x, y, Wrap16(3 * i));
  }
  DamageTanks(x, y, BlastTimes(20), BlastTimes(21));
}
