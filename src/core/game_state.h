// The game's shared state: plain values that every routine reads and writes.
// Integers are signed 16-bit; per-player arrays are indexed by player 1 and 2
// (element 0 is unused). Each value's line says what it means, which routines
// set it, and how long it lives: the program, a match, a round or a turn.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/colours.h"

using PerPlayer = std::array<int16_t, 3>;
using PerPlayerFlag = std::array<bool, 3>;

// Per player.

// Body colour of each tank, red and blue. Fixed.
inline constexpr std::array<int16_t, 3> TankColor{0, Colour::Player1Tank, Colour::Player2Tank};
// Terrain column under the tank. GenerateBattlefield, MoveTank. Round.
extern PerPlayer TankColumn;
// Centre of the tank. GenerateBattlefield, MoveTank. Round.
extern PerPlayer TankX;
// Centre of the tank. GenerateBattlefield, MoveTank, SettleTanks (falling). Round.
extern PerPlayer TankY;
// Barrel angle, 0..180 degrees. ResetRoundState, EditAngle, RobotAim. Round.
extern PerPlayer Angle;
// Shot power, 0..999. ResetRoundState, EditPower, RobotAim. Round.
extern PerPlayer Power;
// Energy in percent. ResetRoundState, blasts, falls, RechargeTank. Round.
extern PerPlayer Energy;
// Blown up. ResetRoundState, SettleTanks, FireShot, the sky target's return shots. Round.
extern PerPlayerFlag Destroyed;
// Rounds won. ResetMatchState, the match's round end. Match.
extern PerPlayer Wins;
// Shots fired, a strike counting five. ResetMatchState, PlayTurn, the Q key. Match.
extern PerPlayer Shots;
// The other player's number. ResetMatchState. Match.
extern PerPlayer Opponent;
// DavuDedE's search step in degrees; below 1 the player is human. ResetMatchState. Match.
extern PerPlayer AiStep;
// Left edge of the player's angle and power read-out and name. ResetMatchState. Match.
extern PerPlayer HudX;
// Miss of the computer player's last search, to correct its power. ResetRoundState,
// RobotAim. Round.
extern PerPlayer AiBestMiss;

// Field and round.

// Ground height at each 10-pixel column, 0..64. GenerateBattlefield. Round.
extern std::array<int16_t, 65> TerrainY;
// Topmost ground row, where the ground scans start. GenerateBattlefield, FireShot. Round.
extern int16_t HighestGround;
// How far shells drift, positive to the right. GenerateBattlefield. Round.
extern int16_t Wind;
// Centre of the sky target. GenerateBattlefield. Round.
extern int16_t TargetX;
// Centre of the sky target. GenerateBattlefield, HitSkyTarget (falling). Round.
extern int16_t TargetY;
// Hits the sky target still takes. ResetRoundState, HitSkyTarget. Round.
extern int16_t TargetHits;
// Scale of every blast. ApplyMatchSettings. Match.
extern int16_t BlastSize;
// Rounds still to play. ApplyMatchSettings, ShowRoundSummary. Match.
extern int16_t TurnsLeft;
// Who opens the next round. PlayMatch at its start and at each round start. Match.
extern int16_t FirstPlayer;
// Who plays first in the current pass of turns. PlayMatch. Round.
extern int16_t CurrentPlayer;

// Whose turn it is.

// A match is being played: from PlayMatch's start until it returns, its
// summaries included; false on the title screen. PlayMatch. Match.
extern bool MatchOn;
// The round being played, from 1; 0 before a match's first round.
// ResetMatchState, PlayMatch at each round start. Match.
extern int16_t RoundNumber;
// The turn being played in the round, from 1; a turn that ends at its prompt
// because a tank is gone counts too. ResetRoundState, PlayMatch at each turn
// start. Round.
extern int16_t TurnNumber;
// The player whose turn it is, 1 or 2, from the turn's start to its end, its
// "Press  Space" prompt included; 0 outside a turn: on the title screen,
// between turns and rounds, in the summary. PlayMatch. Turn.
extern int16_t TurnPlayer;
// Called by PlayMatch at each turn's start, once the four values above say
// which turn it is, before its prompt; nothing when null. A program sets it to
// follow a game turn by turn (the headless runner's turn record); the game
// never does, and no reset touches it. Program.
using TurnObserver = void (*)();
extern TurnObserver AtTurnStart;

// Turn.

// The turn went on a recharge or a move instead of a shot. ResetTurnState,
// RechargeTank, MoveTank. Turn.
extern bool TurnSpent;
// The shell piles dirt instead of digging. ResetTurnState, the D and B keys, RobotAim,
// HitSkyTarget. Turn.
extern bool DirtShot;
// With DirtShot, the shell bores on into the ground. ResetTurnState, the B key,
// RobotAim. Turn.
extern bool BoreShot;
// The Q strike instead of a shell. ResetTurnState, the Q key. Turn.
extern bool StrikeShot;
// The key the turn's routines read last, NoKeyYet for none. ResetMatchState, the key
// readers, MoveTank, RobotAim, ShowRoundSummary. Turn.
extern uint8_t LastKey;
inline constexpr uint8_t NoKeyYet = 255;
// Clock second at which the turn timer last ticked, 99 before the first tick.
// PlayMatch's human turn, ReadKeyTimed. Turn.
extern int16_t LastSecond;
// Seconds the turn timer has left. PlayMatch's human turn, ReadKeyTimed. Turn.
extern int16_t SecondsLeft;
// Steps of the shell's flight so far, which tells the computer player a near shot
// from a far one. FlyShell, RobotAim. Turn.
extern int16_t FlightSteps;

// Pictures, made once at start-up and kept until the end. RunFlarnox. Program.
inline constexpr int TitlePictureBytes = 48001;
inline constexpr int WinPictureBytes = 19001;
inline constexpr int IconBytes = 760;
using IconImage = std::array<uint8_t, IconBytes>;

// What the message box covers, put back when it goes.
extern std::vector<uint8_t> BoxSave;
// flarnox.tk0, beside the title screen's settings.
extern std::vector<uint8_t> TitlePicture;
// flarnox.tk3 and flarnox.tk4, in the round summary.
extern std::array<std::vector<uint8_t>, 3> WinPicture;
// flarnox.tk1 and flarnox.tk2, in the top bar and the message box.
extern std::array<IconImage, 3> Icon;

// One reset for each lifetime, called where the game starts that span.

// Every value above but the pictures and AtTurnStart back to what it holds
// when the program starts; for tests and tools that play many matches in one process.
void ResetProgramState();
// The number of rounds and the blast scale, from the settings, as the title
// screen hands a match over.
void ApplyMatchSettings();
// Scores, opponents, read-out places and the computer players' search steps
// from the settings, as a match starts. Who opens is drawn by the match itself.
void ResetMatchState();
// Full energy, the starting barrels and power, the sky target's strength from
// the settings, as a round starts; the field is generated after it.
void ResetRoundState();
// No recharge, move, dirt, bore or strike yet, as a turn starts.
void ResetTurnState();
