// The headless runner's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend_only.h"
#include "platform/command_line.h"
#include "platform/exit_codes.h"

// The shared options' dir defaults to the current directory.
struct RunnerOptions : SharedOptions {
  RunnerOptions() { dir = "."; }
  // The script itself, or @FILE to read it from FILE.
  std::string keys;
  int64_t startMs = 12 * 3600 * 1000;
  // Limits of a run: virtual time, and the game's drawing work.
  int64_t maxMs = 10 * 60 * 1000;
  int64_t maxWorkMs = 60 * 60 * 1000;
  bool help = false;
};

struct ParsedOptions {
  RunnerOptions options;
  // Empty when the arguments are sound; otherwise what is wrong with them.
  std::string error;
};

// The arguments after the program's name.
ParsedOptions ParseRunnerArguments(const std::vector<std::string>& args);
// HH:MM:SS as milliseconds since midnight.
std::optional<int64_t> ParseClock(std::string_view text);

// The --help text, made from the table.
std::string RunnerUsage();
