// Placeholder until the battlefield routines land.
#include "battlefield/battlefield.h"

void GenerateBattlefield() {}
void FindHighestGround() {}
void CollapseGround(int16_t, int16_t, int16_t) {}
void SettleTanks() {}
void MoveTank(int, int16_t) {}
