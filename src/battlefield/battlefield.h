// The field and the tanks on it: generation, blasts and the damage they do,
// falling ground, settling, moving and recharging a tank.
#pragma once

#include <cstdint>

// The lowest place a tank's centre comes to rest: its test pixel on the floor
// row 337, its outline clear of the bottom bar's line on row 338.
inline constexpr int16_t LowestTankY = 337 - 9;

void GenerateBattlefield();
void FindHighestGround();
void CollapseGround(int16_t xFrom, int16_t xTo, int16_t baseY);
void SettleTanks();
void MoveTank(int player, int16_t step);

// Levels the ground under the player's tank column and sets the tank's centre
// on it.
void LevelBed(int player);

// Fills the tank's energy by up to 25 points; spends the turn.
void RechargeTank(int player);

void ImpactBlast(int16_t x, int16_t y);
void DestructionBlast(int16_t x, int16_t y);

// Energy after a loss. The blast sizes wrap, so with a huge BlastSize the
// loss can come out negative: a blast never gives energy, and energy stops at
// the smallest 16-bit value instead of wrapping round to a full tank.
int16_t LoseEnergy(int16_t energy, int loss);

// n times BlastSize, every size of the explosions.
int16_t BlastTimes(int n);

// The outlines of radius r, r - 1, ..., 1 in the current colour: a disc.
void DrawDisc(int16_t x, int16_t y, int16_t r);
