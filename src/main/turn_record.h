// The turn record of flarnox-headless --turns: one line at each turn's start
// saying where the game stands, and one at the end. Kept beside a golden
// replay, it lets a failure name the first turn that went otherwise.
//
//   round=1 turn=2 player=2 angle=115 power=450 energy=100,87 tank1=55,231
//     tank2=535,212 wind=-3 screen=4f0c1d2e9a7b events=1234     (one line)
//   end screen=SHA256 log=SHA256 events=48299
#pragma once

#include <cstdint>
#include <string>

// SHA-256 of the surface's pixels and of the levels its 16 entries show.
std::string ScreenSha256();

// The line for the turn starting now, without its line end.
std::string TurnLine(int64_t events);

// The last line; log is the event log's path, "-" in the line when empty.
std::string EndLine(int64_t events, const std::string& log);
