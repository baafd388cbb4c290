// The computer player DavuDedE.
#pragma once

#include <cstdint>

void RobotTurn(int player, int opponent);
void RobotAim(int player, int opponent, int16_t& angle, int16_t& power);
