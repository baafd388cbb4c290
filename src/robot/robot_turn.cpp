#include "ballistics/ballistics.h"
#include "battlefield/battlefield.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "platform/console/console.h"
#include "robot/robot.h"

void RobotTurn(int player, int opponent) {
  if (Energy[player] < 45) {
    // DavuDedE's recharge is the R key's, and ends the turn as Enter would.
    RechargeTank(player);
    LastKey = Key::Enter;
    return;
  }
  RobotAim(player, opponent, Angle[player], Power[player]);
  const Offset muzzle = BarrelOffset(Angle[player], 11.5, 7.5);
  if (LastKey != Key::Esc) {
    FireShot(player, static_cast<int16_t>(TankX[player] + muzzle.dx),
             static_cast<int16_t>(TankY[player] + muzzle.dy));
  }
}
