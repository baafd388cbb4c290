// Field generation, ground collapse, tank settling and moving.
#pragma once

#include <cstdint>

void GenerateBattlefield();
void FindHighestGround();
void CollapseGround(int16_t xFrom, int16_t xTo, int16_t baseY);
void SettleTanks();
void MoveTank(int player, int16_t step);
