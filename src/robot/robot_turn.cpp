#include "ballistics/ballistics.h"
#include "robot/robot.h"
#include "shell/game_state.h"
#include "shell/helpers.h"
#include "turns/turns.h"

void RobotTurn(int player, int opponent) {
  if (Energy[player] < 45) {
    LastKey = 'R';
    HandleSpecialKey(LastKey, player);
    return;
  }
  RobotAim(player, opponent, Angle[player], Power[player]);
  const Offset muzzle = BarrelOffset(Angle[player], 11.5, 7.5);
  if (LastKey != 27) {
    FireShot(player, static_cast<int16_t>(TankX[player] + muzzle.dx),
             static_cast<int16_t>(TankY[player] + muzzle.dy));
  }
}
