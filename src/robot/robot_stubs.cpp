// Placeholder until the computer player lands.
#include "robot/robot.h"

void RobotTurn(int, int) {}
void RobotAim(int, int, int16_t&, int16_t&) {}
