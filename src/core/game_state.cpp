#include "core/game_state.h"

PerPlayer TankColumn{};
PerPlayer TankX{};
PerPlayer TankY{};
PerPlayer Angle{};
PerPlayer Power{};
PerPlayer Energy{};
PerPlayerFlag Destroyed{};
PerPlayer Wins{};
PerPlayer Shots{};
PerPlayer Opponent{};
PerPlayer AiStep{};
PerPlayer HudX{};
PerPlayer AiBestMiss{};

std::array<int16_t, 65> TerrainY{};
int16_t HighestGround = 0;
int16_t Wind = 0;
int16_t TargetX = 0;
int16_t TargetY = 0;
int16_t TargetHits = 0;
int16_t BlastSize = 0;
int16_t TurnsLeft = 0;
int16_t FirstPlayer = 0;
int16_t CurrentPlayer = 0;

bool TurnSpent = false;
bool DirtShot = false;
bool BoreShot = false;
bool StrikeShot = false;
uint8_t LastKey = 255;
int16_t LastSecond = 99;
int16_t SecondsLeft = 0;
int16_t FlightSteps = 0;

std::vector<uint8_t> BoxSave;
std::vector<uint8_t> TitlePicture;
std::array<std::vector<uint8_t>, 3> WinPicture;
std::array<IconImage, 3> Icon{};
