/*
 * Acts on one special key of a player's turn, in either case. Recharge and the accepted shot
 * choices rewrite key to Enter, which the caller sees through the reference. Moves leave key
 * alone.
 */
#include "battlefield/battlefield.h"
#include "core/game_state.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "sound/sound.h"
#include "turns/turns.h"

void HandleSpecialKey(uint8_t& key, int player) {
  const bool dirtAndBore = SettingValue[DirtAndBoreShots] == 1;
  switch (UpperCase(key)) {
    case 'R':
      RechargeTank(player);
      key = Key::Enter;
      break;
    case 'B':
      if (dirtAndBore) {
        // Bore is dirt plus a second flag, so both are set.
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
        // The strike adds four to the shot count, lowering accuracy: 5 wins in 10 shots is 50%, in
        // 14 it is 36%.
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
  // As the game did: a refused action beeps here a second time.
  if (key != Key::Enter) ErrorBeep();
}
