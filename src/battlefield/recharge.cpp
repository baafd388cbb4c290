#include "battlefield/battlefield.h"
#include "core/game_state.h"
#include "platform/console/console.h"
#include "sound/sound.h"

// Every step sounds its tone while both tanks are redrawn, even once the
// energy is full: a recharge always takes the same time.
void RechargeTank(int player) {
  for (int step = 1; step <= 25; ++step) {
    if (Energy[player] < 100) Energy[player] = static_cast<int16_t>(Energy[player] + 1);
    PlayTone(static_cast<int16_t>(20 * step + 400));
    SettleTanks();
    SpeakerOff();
  }
  TurnSpent = true;
}
