// The game's shared state: plain values that every routine reads and writes.
// Integers are signed 16-bit; per-player arrays are indexed by player 1 and 2
// (element 0 is unused).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using PerPlayer = std::array<int16_t, 3>;
using PerPlayerFlag = std::array<bool, 3>;

// Per player.
inline constexpr std::array<int16_t, 3> TankColor{0, 4, 1};
extern PerPlayer TankColumn;
extern PerPlayer TankX;
extern PerPlayer TankY;
extern PerPlayer Angle;
extern PerPlayer Power;
extern PerPlayer Energy;
extern PerPlayerFlag Destroyed;
extern PerPlayer Wins;
extern PerPlayer Shots;
extern PerPlayer Opponent;
extern PerPlayer AiStep;
extern PerPlayer HudX;
extern PerPlayer AiBestMiss;

// Field and round.
extern std::array<int16_t, 65> TerrainY;
extern int16_t HighestGround;
extern int16_t Wind;
extern int16_t TargetX;
extern int16_t TargetY;
extern int16_t TargetHits;
extern int16_t BlastSize;
extern int16_t TurnsLeft;
extern int16_t FirstPlayer;
extern int16_t CurrentPlayer;

// Turn.
extern bool TurnSpent;
extern bool DirtShot;
extern bool BoreShot;
extern bool StrikeShot;
extern uint8_t LastKey;
extern int16_t LastSecond;
extern int16_t SecondsLeft;
extern int16_t FlightSteps;

// Pictures, made once at start-up and kept until the end.
inline constexpr int TitlePictureBytes = 48001;
inline constexpr int WinPictureBytes = 19001;
inline constexpr int IconBytes = 760;
using IconImage = std::array<uint8_t, IconBytes>;

extern std::vector<uint8_t> BoxSave;
extern std::vector<uint8_t> TitlePicture;
extern std::array<std::vector<uint8_t>, 3> WinPicture;
extern std::array<IconImage, 3> Icon;
