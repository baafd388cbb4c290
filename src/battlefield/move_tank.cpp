#include <algorithm>

#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/game_state.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "sound/sound.h"

namespace {

// Where a tank lands that finds no ground at its new column.
constexpr int16_t NoGroundTankY = 327;

// Ground whose surface lies in rows 334..337 would set the tank so low that
// its outline reached into the bottom bar: it rests at the lowest place a
// falling tank comes to, on the floor row.
int16_t RestingY(int x) {
  for (int y = HighestGround; y <= 337; ++y)
    if (ReadPixel(x, y) == Colour::Ground)
      return std::min(static_cast<int16_t>(y - 5), LowestTankY);
  return NoGroundTankY;
}

}  // namespace

void MoveTank(int player, int16_t step) {
  if (SettingValue[TankMoving] == 0) {
    ErrorBeep();
    return;
  }
  TurnSpent = true;
  LastKey = Key::Enter;
  SetColour(Colour::Rim);
  DrawCircle(TankX[player], TankY[player], 10);
  SetFill(1, Colour::Sky);
  FillRegion(TankX[player], TankY[player], Colour::Rim);
  SetColour(Colour::Sky);
  DrawCircle(TankX[player], TankY[player], 10);
  CollapseGround(static_cast<int16_t>(TankX[player] - 10), static_cast<int16_t>(TankX[player] + 10),
                 static_cast<int16_t>(TankY[player] + 10));
  TankColumn[player] = static_cast<int16_t>(TankColumn[player] + step);
  TankX[player] = static_cast<int16_t>(10 * TankColumn[player] + 5);
  TankY[player] = RestingY(TankX[player]);
}
