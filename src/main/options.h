// The game's command line. Every option is one row of a table in options.cpp:
// its name, the value it takes, its line of help and what it sets; the
// options it shares with the headless runner come from command_line.h.
#pragma once

#include <string>
#include <vector>

#include "platform/command_line/command_line.h"

// The shared options' dir: empty for the current directory when it holds the
// settings file, else the player's own. Their paths of the journal, the log
// and the frames are made absolute.
struct GameOptions : SharedOptions {
  bool fullscreen = false;
  // The window is scale x 640 x 480; 0: the largest that fits, up to 2.
  int scale = 0;
  // Loudness of the speaker and the clips, 0 to 100.
  int volume = 100;
  bool volumeGiven = false;
  // A replay at speed times its pace.
  int speed = 1;
  bool help = false;
  bool version = false;
};

struct ParsedGameOptions {
  GameOptions options;
  // Empty when the arguments are sound; otherwise what is wrong with them.
  std::string error;
};

// The arguments after the program's name.
ParsedGameOptions ParseGameArguments(const std::vector<std::string>& args);
// The --help text, made from the table.
std::string GameUsage();
std::string GameVersion();
