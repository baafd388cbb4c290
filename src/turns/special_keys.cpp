#include "battlefield/battlefield.h"
#include "platform/console.h"
#include "settings/settings.h"
#include "shell/game_state.h"
#include "sound/sound.h"
#include "turns/turns.h"

namespace {

// Every step sounds its tone while both tanks are redrawn, even once the
// energy is full: a recharge always takes the same time.
void Recharge(int player) {
  for (int step = 1; step <= 25; ++step) {
    if (Energy[player] < 100) Energy[player] = static_cast<int16_t>(Energy[player] + 1);
    PlayTone(static_cast<int16_t>(20 * step + 400));
    SettleTanks();
    SpeakerOff();
  }
  TurnSpent = true;
}

}  // namespace

void HandleSpecialKey(uint8_t& key, int player) {
  const bool dirtAndBore = SettingValue[DirtAndBoreShots] == 1;
  switch (UpperCase(key)) {
    case 'R':
      Recharge(player);
      key = Key::Enter;
      break;
    case 'B':
      if (dirtAndBore) {
        DirtShot = true;
        BoreShot = true;
        key = Key::Enter;
      } else {
        ErrorBeep();
      }
      break;
    case 'D':
      if (dirtAndBore) {
        DirtShot = true;
        key = Key::Enter;
      } else {
        ErrorBeep();
      }
      break;
    case 'Q':
      if (SettingValue[RandomStrike] == 1) {
        StrikeShot = true;
        Shots[player] = static_cast<int16_t>(Shots[player] + 4);
        key = Key::Enter;
      } else {
        ErrorBeep();
      }
      break;
    case ',':
      if (TankColumn[player] > 3) {
        MoveTank(player, -2);
      } else {
        ErrorBeep();
      }
      break;
    case '.':
      if (TankColumn[player] < 61) {
        MoveTank(player, 2);
      } else {
        ErrorBeep();
      }
      break;
    default:
      break;
  }
  // A refused action has beeped once already; this makes its double beep.
  if (key != Key::Enter) ErrorBeep();
}
