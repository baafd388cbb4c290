// The headless runner's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line/command_line.h"
#include "platform/console/backend_only.h"
#include "platform/console/exit_codes.h"

// The shared options' dir defaults to the current directory.
struct RunnerOptions : SharedOptions {
  RunnerOptions() { dir = "."; }
  // The script itself, or @FILE to read it from FILE.
  std::string keys;
  int64_t startMs = 12 * 3600 * 1000;
  // Limits of a run: virtual time, and the game's drawing work.
  int64_t maxMs = 10 * 60 * 1000;
  int64_t maxWorkMs = 60 * 60 * 1000;
  // The turn record: a line at each turn's start and one at the end.
  std::string turnsPath;
  // ROW=VALUE changes made to the game directory's settings file first.
  std::vector<std::string> settingsEdits;
  // --stop-at round:R[,turn:T]: a replay ends at the start of that turn.
  int stopRound = 0;
  int stopTurn = 0;
  // --info JOURNAL: what the journal holds, instead of a run.
  std::string infoPath;
  bool help = false;
};

struct ParsedOptions {
  RunnerOptions options;
  // Empty when the arguments are sound; otherwise what is wrong with them.
  std::string error;
};

// The arguments after the program's name.
ParsedOptions ParseRunnerArguments(const std::vector<std::string>& args);
// round:R or round:R,turn:T (T 1 when not given), R and T from 1.
bool ParseStopAt(std::string_view text, int& round, int& turn);
// HH:MM:SS as milliseconds since midnight.
std::optional<int64_t> ParseClock(std::string_view text);

// The --help text, made from the table.
std::string RunnerUsage();
