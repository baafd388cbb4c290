// The game's command line. Every option is one row of a table in options.cpp:
// its name, the value it takes, its line of help and what it sets.
#pragma once

#include <string>
#include <vector>

struct GameOptions {
  // The game directory; empty: the current one when it holds the settings
  // file, else the player's own.
  std::string dir;
  bool fullscreen = false;
  // The window is scale x 640 x 480; 0: the largest that fits, up to 2.
  int scale = 0;
  // Loudness of the speaker and the clips, 0 to 100.
  int volume = 100;
  bool volumeGiven = false;
  // A journal written of the game, or played back instead of the keyboard
  // (absolute paths); a replay at speed times its pace, forced when its files
  // differ from the game directory's.
  std::string recordPath;
  std::string replayPath;
  int speed = 1;
  bool force = false;
  // The event log and the last frame, as the headless runner writes them.
  std::string logPath;
  std::string framesDir;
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
