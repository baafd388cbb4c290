// Field generation, ground collapse, tank settling and moving.
#pragma once

#include <cstdint>

void GenerateBattlefield();
void FindHighestGround();
void CollapseGround(int16_t xFrom, int16_t xTo, int16_t baseY);
void SettleTanks();
void MoveTank(int player, int16_t step);

// Levels the ground under the player's tank column and sets the tank's centre
// on it.
void LevelBed(int player);

// A tank is a colour-15 ellipse filled with its player's colour.
void DrawTank(int player);
void EraseTank(int player);
