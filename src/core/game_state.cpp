/*
 * Holds the game's shared values and the resets that start each span of play. The resets nest: a
 * match reset leaves the round's values alone, and a round reset leaves the turn's. Those that
 * read SettingValue need the settings in place first.
 */
#include "core/game_state.h"

#include "core/settings_table.h"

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

bool MatchOn = false;
int16_t RoundNumber = 0;
int16_t TurnNumber = 0;
int16_t TurnPlayer = 0;
TurnObserver AtTurnStart = nullptr;

bool TurnSpent = false;
bool DirtShot = false;
bool BoreShot = false;
bool StrikeShot = false;
uint8_t LastKey = NoKeyYet;
// No clock second equals 99, so the first comparison with the clock sees a change.
int16_t LastSecond = 99;
int16_t SecondsLeft = 0;
int16_t FlightSteps = 0;

std::vector<uint8_t> BoxSave;
std::vector<uint8_t> TitlePicture;
std::array<std::vector<uint8_t>, 3> WinPicture;
std::array<IconImage, 3> Icon{};

// Repeats the starting values given above, so a new variable needs its line here too.
void ResetProgramState() {
  TankColumn = TankX = TankY = Angle = Power = Energy = {};
  Wins = Shots = Opponent = AiStep = HudX = AiBestMiss = {};
  Destroyed = {};
  TerrainY = {};
  HighestGround = Wind = TargetX = TargetY = TargetHits = 0;
  BlastSize = TurnsLeft = FirstPlayer = CurrentPlayer = 0;
  MatchOn = false;
  RoundNumber = TurnNumber = TurnPlayer = 0;
  TurnSpent = DirtShot = BoreShot = StrikeShot = false;
  LastKey = NoKeyYet;
  LastSecond = 99;
  SecondsLeft = 0;
  FlightSteps = 0;
}

// Kept apart from ResetMatchState, which touches neither value.
void ApplyMatchSettings() {
  BlastSize = SettingValue[BlastScale];
  TurnsLeft = SettingValue[MatchRounds];
}

void ResetMatchState() {
  // The step grows with the kind: 0 gives -3, which marks a human, 1 gives 1 and 6 gives 21.
  for (int p = 1; p <= 2; ++p) {
    Wins[p] = 0;
    Shots[p] = 0;
    // Rows 1 and 2 hold the players' kinds: 0 a human, 1..6 DavuDedE's level.
    AiStep[p] = static_cast<int16_t>(4 * SettingValue[p] - 3);
  }
  Opponent[1] = 2;
  Opponent[2] = 1;
  HudX[1] = 5;
  HudX[2] = 555;
  LastKey = NoKeyYet;
  RoundNumber = 0;
}

void ResetRoundState() {
  for (int p = 1; p <= 2; ++p) {
    Destroyed[p] = false;
    Angle[p] = 75;
    AiBestMiss[p] = 0;
    Power[p] = 450;
    Energy[p] = 100;
  }
  TargetHits = SettingValue[TargetStrength];
  // Replaces the 75 from the loop. DrawTopBar prints 75, 115 and 450 as fixed values, so a change
  // here needs one there.
  Angle[2] = 115;
  TurnNumber = 0;
}

// Leaves the last key, the timer and FlightSteps as they were.
void ResetTurnState() {
  TurnSpent = false;
  DirtShot = false;
  StrikeShot = false;
  BoreShot = false;
}
