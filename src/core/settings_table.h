// The numbered settings table: what flarnox3.dat holds, in memory. LoadSettings
// fills it at start-up and on R; it lives as long as the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int MaxSettings = 100;
inline constexpr int SettingLabelLength = 20;

// Rows the file held, the rows the title screen lists. LoadSettings. Program.
extern int16_t SettingCount;
// Each row's label, at most SettingLabelLength characters. LoadSettings. Program.
extern std::array<std::string, MaxSettings + 1> SettingName;
// Each row's lowest value. LoadSettings. Program.
extern std::array<int16_t, MaxSettings + 1> SettingMin;
// Each row's highest value. LoadSettings. Program.
extern std::array<int16_t, MaxSettings + 1> SettingMax;
// Each row's value. LoadSettings, the title screen's keys and demo mode's draw of
// the two players. Program.
extern std::array<int16_t, MaxSettings + 1> SettingValue;

// The rows with fixed meanings.
enum SettingRow : int {
  Player1Kind = 1,
  Player2Kind = 2,
  DemoMode = 3,
  MatchRounds = 4,
  BlastScale = 5,
  DirtAndBoreShots = 6,
  TargetStrength = 7,
  GroundRoughness = 8,
  GroundCollapse = 9,
  TanksFall = 10,
  CeilingBounce = 11,
  SpeakerSound = 12,
  DigitalSound = 13,
  MaxWind = 14,
  SpacePrompt = 15,
  PatternedGround = 16,
  RandomStrike = 17,
  TurnSeconds = 18,
  HumanFirst = 19,
  TankMoving = 20,
};
