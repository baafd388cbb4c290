// Measures DavuDedE's levels against each other on the game's own routines:
// every pairing of levels 1 to 6 plays ROUNDS one-round matches (sides
// swapped every round) on the settings of the game directory, on a machine
// that never sleeps. Writes to the output directory:
//   ladder.md    the tables: direct hits per shot by level, win rates
//   hits.dat     level, direct hits per shot (for the plot)
//   wins.dat     a row per opponent level: the win rates of levels 1 to 6
//                against it
//   ladder.gp    the gnuplot script that draws ladder.png from both
//
//   ai_ladder <game directory> <output directory> [rounds, default 1000]
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/game_state.h"
#include "core/pictures.h"
#include "core/settings_table.h"
#include "platform/console/backend.h"
#include "platform/console/console.h"
#include "platform/console/sleepless_backend.h"
#include "platform/surface/surface.h"
#include "settings/settings_file.h"
#include "shell/startup.h"
#include "turns/turns.h"

namespace {

constexpr int LevelCount = 6;
// A round that has gone on this long is given up (Esc): the two may never hit.
constexpr int MostShotsInARound = 1000;

// Answers as a player at the keyboard would, and gives a round up when it
// has gone on too long.
class LadderMachine final : public SleeplessBackend {
 public:
  void Look() override {
    if (Shots[1] + Shots[2] > MostShotsInARound && BufferedKeys() == 0) PushKey(27, 0);
  }
};

struct Tally {
  int64_t shots = 0;
  int64_t directHits = 0;
};

struct Pairing {
  int rounds = 0;
  int givenUp = 0;
  // Rounds won by the lower level and by the higher (both may win a round).
  std::array<int, 2> wins{};
};

std::array<Tally, LevelCount + 1> tally;
std::array<std::array<Pairing, LevelCount + 1>, LevelCount + 1> pairing;

// One round, a one-round match as the title screen starts it, of levels
// left and right; lowerSide is the side of the pairing's lower level.
void PlayRound(int left, int right, int lowerSide, Pairing& result) {
  ClearKeyBuffer();
  LoadSettings();
  SettingValue[Player1Kind] = static_cast<int16_t>(left);
  SettingValue[Player2Kind] = static_cast<int16_t>(right);
  // The round summary goes on by itself.
  SettingValue[DemoMode] = 1;
  SeedRandom();
  BlastSize = SettingValue[BlastScale];
  TurnsLeft = 1;
  OpenGraphics();
  SetMatchPalette();
  PlayMatch();
  ++result.rounds;
  if (!Destroyed[1] && !Destroyed[2]) {
    ++result.givenUp;
    return;
  }
  // FirstPlayer has already passed to the other side; the opener shot
  // last when it fired one shot more.
  const int opener = 3 - FirstPlayer;
  const int last = Shots[opener] > Shots[3 - opener] ? opener : 3 - opener;
  const std::array<int, 3> level{0, left, right};
  for (int p = 1; p <= 2; ++p) tally[static_cast<size_t>(level[p])].shots += Shots[p];
  // A direct hit destroys a tank that still has energy; blasts and falls
  // destroy it by taking the last of it.
  const int target = 3 - last;
  if (Destroyed[target] && Energy[target] > 0) ++tally[static_cast<size_t>(level[last])].directHits;
  if (Destroyed[3 - lowerSide]) ++result.wins[0];
  if (Destroyed[lowerSide]) ++result.wins[1];
}

double Percent(int64_t part, int64_t whole) {
  return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0;
}

// Level a's win rate against level b.
double WinRate(int a, int b) {
  const Pairing& p = a <= b ? pairing[a][b] : pairing[b][a];
  const int wins = a <= b ? p.wins[0] : p.wins[1];
  if (a == b) return Percent(p.wins[0] + p.wins[1], 2 * int64_t{p.rounds});
  return Percent(wins, p.rounds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fputs("usage: ai_ladder <game directory> <output directory> [rounds]\n", stderr);
    return 2;
  }
  const std::string out = argv[2];
  const int rounds = argc == 4 ? std::atoi(argv[3]) : 1000;
  if (rounds < 2 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "ai_ladder: cannot play in %s\n", argv[1]);
    return 2;
  }
  LadderMachine machine;
  BoxSave.assign(static_cast<size_t>(ImageBytes(220, 150, 420, 190)), 0);
  WinPicture[1].assign(WinPictureBytes, 0);
  WinPicture[2].assign(WinPictureBytes, 0);
  LoadPictureBlock("flarnox.tk3", WinPictureBytes, WinPicture[1]);
  LoadPictureBlock("flarnox.tk4", WinPictureBytes, WinPicture[2]);
  LoadIcon("flarnox.tk1", Icon[1]);
  LoadIcon("flarnox.tk2", Icon[2]);

  for (int a = 1; a <= LevelCount; ++a) {
    for (int b = a; b <= LevelCount; ++b) {
      Pairing& result = pairing[a][b];
      for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0)
          PlayRound(a, b, 1, result);
        else
          PlayRound(b, a, 2, result);
      }
    }
  }

  std::ofstream md(out + "/ladder.md"), hits(out + "/hits.dat"), wins(out + "/wins.dat");
  md << "| level | direct hits per shot | shots counted |\n|---|---|---|\n";
  for (int level = 1; level <= LevelCount; ++level) {
    const Tally& t = tally[static_cast<size_t>(level)];
    char line[160];
    std::snprintf(line, sizeof line, "| %d | %.1f %% | %lld |\n", level,
                  Percent(t.directHits, t.shots), static_cast<long long>(t.shots));
    md << line;
    std::snprintf(line, sizeof line, "%d %.2f\n", level, Percent(t.directHits, t.shots));
    hits << line;
  }
  md << "\nRounds won by the level of the row against the level of the column (" << rounds
     << " rounds each pairing):\n\n| level |";
  for (int b = 1; b <= LevelCount; ++b) md << " vs " << b << " |";
  md << "\n|---|";
  for (int b = 1; b <= LevelCount; ++b) md << "---|";
  md << "\n";
  for (int a = 1; a <= LevelCount; ++a) {
    md << "| " << a << " |";
    for (int b = 1; b <= LevelCount; ++b) {
      char cell[32];
      std::snprintf(cell, sizeof cell, " %.0f %% |", WinRate(a, b));
      md << cell;
    }
    md << "\n";
  }
  for (int b = 1; b <= LevelCount; ++b) {
    wins << b;
    for (int a = 1; a <= LevelCount; ++a) {
      char cell[32];
      std::snprintf(cell, sizeof cell, " %.2f", WinRate(a, b));
      wins << cell;
    }
    wins << "\n";
  }
  int givenUp = 0;
  for (int a = 1; a <= LevelCount; ++a)
    for (int b = a; b <= LevelCount; ++b) givenUp += pairing[a][b].givenUp;
  md << "\nRounds given up after " << MostShotsInARound << " shots: " << givenUp << ".\n";

  std::ofstream gp(out + "/ladder.gp");
  gp << "set terminal pngcairo size 1000,420 font 'DejaVu Sans,11'\n"
        "set output 'ladder.png'\n"
        "set multiplot layout 1,2 title 'DavuDedE, level against level ("
     << rounds
     << " rounds a pairing)'\n"
        "set style fill solid 0.8\nset boxwidth 0.6\nset grid ytics\n"
        "set xrange [0.4:6.6]\nset xtics 1\nset yrange [0:100]\n"
        "set xlabel 'level'\nset ylabel 'direct hits per shot (%)'\n"
        "set title 'Direct hits per shot'\n"
        "plot 'hits.dat' using 1:2 with boxes lc rgb '#c03030' notitle, "
        "'' using 1:2:(sprintf('%.0f %%', $2)) with labels offset 0,0.8 notitle\n"
        "set title 'Rounds won against each level'\n"
        "set xlabel 'opponent level'\nset ylabel 'rounds won (%)'\n"
        "set key outside right title 'level'\n"
        "plot for [level=1:6] 'wins.dat' using 1:(column(level + 1)) "
        "with linespoints lw 2 pt 7 title sprintf('%d', level)\n"
        "unset multiplot\n";
  const bool written = static_cast<bool>(md) && static_cast<bool>(hits) &&
                       static_cast<bool>(wins) && static_cast<bool>(gp);
  if (!written) {
    std::fprintf(stderr, "ai_ladder: cannot write to %s\n", out.c_str());
    return 1;
  }
  return 0;
}
