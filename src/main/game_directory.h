// Where the game keeps its files, and where an installed game finds its
// default files and the clip player.
#pragma once

#include <filesystem>
#include <string>

struct InstalledPaths {
  // The default game files (PREFIX/share/flarnox); empty when not installed.
  std::filesystem::path defaults;
  // Programs the game runs (PREFIX/lib/flarnox); empty when not installed.
  std::filesystem::path programs;
};

// The paths of an installation whose programs lie in programDir (PREFIX/bin).
InstalledPaths FindInstalledPaths(const std::filesystem::path& programDir);
// The directory of the running program.
std::filesystem::path RunningProgramDir();

// $XDG_DATA_HOME/flarnox, or HOME/.local/share/flarnox when XDG_DATA_HOME is
// unset or not absolute; empty when neither is known.
std::filesystem::path PerUserGameDir(const char* xdgDataHome, const char* home);

// Copies every default file that dir lacks into it, making dir first; never
// replaces a file that is there. Returns what went wrong, or nothing.
std::string CompleteGameDir(const std::filesystem::path& dir,
                            const std::filesystem::path& defaults);

struct GameDirChoice {
  // Where the game plays; empty: the current directory, as it is.
  std::filesystem::path dir;
  std::string error;
};

// --dir when given; else the current directory when it holds flarnox3.dat
// or when there are no installed defaults to make another from; else the
// player's own directory. A chosen directory is completed from the defaults.
GameDirChoice ChooseGameDir(const std::string& dirOption, const std::filesystem::path& current,
                            const std::filesystem::path& defaults,
                            const std::filesystem::path& perUser);
