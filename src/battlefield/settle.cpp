#include <string>

#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/screen.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "sound/sound.h"

namespace {

bool StandsOnGround(int player) {
  return ReadPixel(TankX[player], TankY[player] + 9) == Colour::Ground;
}

// A tank with no ground under it at all comes to rest at the lowest place
// inside the play area.
void DropTank(int player) {
  while (!StandsOnGround(player) && SettingValue[TanksFall] == 1 && TankY[player] < LowestTankY) {
    PlayTone(Wrap16(400 - TankY[player]));
    EraseTank(player);
    ++TankY[player];
    Energy[player] = LoseEnergy(Energy[player], 1);
    PlayTone(Wrap16(600 - TankY[player]));
    DrawTank(player);
  }
}

void ShowEnergy(int player, int left) {
  SetFill(1, Energy[player] < 40 ? Colour::Highlight : Colour::Bars);
  SetColour(Colour::BarText);
  FillRect(left, 4, left + 98, 14);
  TextAt(left + 5, 6, "Status " + IntToText(Energy[player]) + "%");
}

}  // namespace

void SettleTanks() {
  for (int p = 1; p <= 2; ++p) {
    if (!Destroyed[p]) {
      DrawTank(p);
      DropTank(p);
    }
    // A tank already out of energy blasts again at every settling.
    if (Energy[p] < 1) {
      Destroyed[p] = true;
      DestructionBlast(TankX[p], TankY[p]);
      Energy[p] = 0;
    }
  }
  ShowEnergy(1, 145);
  ShowEnergy(2, 395);
  SpeakerOff();
}
