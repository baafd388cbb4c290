// Long play: matches of DavuDedE against DavuDedE over settings drawn across
// each row's whole 16-bit range. Every round must end, every flight and fall
// must end, and the game must never draw outside the surface or crash.
// FLARNOX_SOAK_ROUNDS sets how many rounds (default 100), FLARNOX_SOAK_SEED
// the settings drawn.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "core/game_state.h"
#include "core/helpers.h"
#include "core/settings_table.h"
#include "platform/console/backend.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "test_budget.h"
#include "turns/turns.h"

namespace {

constexpr int DefaultRounds = 100;
// A round still going after this many turns is one that nobody can win with
// these settings (blasts that harm no one, shells that never come down near
// a tank): it is stopped and counted, not failed.
constexpr int LongestRound = 50;
// Wall-clock seconds a match may take before it counts as hung.
constexpr unsigned MatchSecondsAllowed = 300;

// The angle step 4n - 3 is a 16-bit number, so levels 8193..16384 and
// 24577..32767 wrap it below 1 and make the player a human: the soak draws
// its huge levels from these ranges only, so both players stay DavuDedE.
constexpr std::pair<int, int> ComputerLevels[] = {{1, 8192}, {16385, 24576}};

int EnvironmentNumber(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : otherwise;
}

// What the watchdog prints when a match hangs: set before every match.
char hungMatch[1024];

void ReportHang(int) {
  const char head[] = "\nsoak: a match did not end in time: ";
  (void)!write(STDERR_FILENO, head, sizeof head - 1);
  (void)!write(STDERR_FILENO, hungMatch, std::strlen(hungMatch));
  (void)!write(STDERR_FILENO, "\n", 1);
  _exit(70);
}

int TurnsPlayed() {
  return Shots[1] + Shots[2];
}

// The keyboard and clock of an unattended machine: Space whenever the game
// waits (the prompt takes it, the computer player swallows it), Enter should
// a human's turn ever come, and Esc to leave the final summary. Time moves
// only when the game waits or reads the clock.
class SoakBackend final : public QuietBackend {
 public:
  struct RoundTooLong {};
  struct Ended {
    int code;
  };

  SoakBackend() {
    // A match of these settings takes up to an hour of virtual time, stopped
    // rounds included: one still going after a day never ends.
    budget.virtualMs = 24LL * 3600 * 1000;
    InstallBackend(this);
    ClearKeyBuffer();
  }
  ~SoakBackend() override {
    ClearKeyBuffer();
    InstallBackend(nullptr);
  }
  SoakBackend(const SoakBackend&) = delete;
  SoakBackend& operator=(const SoakBackend&) = delete;

  void BlockForKey() override {
    if (BufferedKeys() == 0) Type(Destroyed[1] || Destroyed[2] ? Key::Esc : Key::Enter);
  }
  void Wait(int ms) override {
    budget.SpendMs(ms);
    nowMs += ms;
    // The summary goes on by itself after four seconds in demo mode.
    if (ms == 4000) {
      ++summariesGoneOn;
      turnsAtRoundStart = TurnsPlayed();
    }
    if (BufferedKeys() == 0) Type(Key::Space);
  }
  int64_t TimeOfDayMs() override {
    budget.SpendMs(1);
    nowMs += 1;
    // A human's timed key read: answer at once rather than wait out the timer.
    if (BufferedKeys() == 0 && !(Destroyed[1] || Destroyed[2])) Type(Key::Enter);
    return nowMs % (24 * 3600 * 1000);
  }
  void Pace(int64_t microseconds) override {
    budget.SpendUs(microseconds);
    if (TurnsPlayed() - turnsAtRoundStart > LongestRound) throw RoundTooLong{};
  }
  void Run(const std::string&, const std::vector<std::string>&) override {
    budget.SpendEvent();
    ++clipsPlayed;
  }
  void ConsoleLine(std::string_view text) override {
    budget.SpendEvent();
    consoleLines += std::string(text) + "\n";
  }
  [[noreturn]] void Exit(int code) override { throw Ended{code}; }

  int64_t nowMs = 12 * 3600 * 1000;
  // Each match's.
  TestBudget budget;
  int turnsAtRoundStart = 0;
  int summariesGoneOn = 0;
  int clipsPlayed = 0;
  std::string consoleLines;

 private:
  void Type(uint8_t ch) {
    budget.SpendKey();
    PushKey(ch, 0);
  }
};

// Settings for one match, each row from its own mix of ordinary and extreme
// values.
class SettingsDraw {
 public:
  explicit SettingsDraw(unsigned seed) : random_(seed) {}

  void Next() {
    for (int row : {Player1Kind, Player2Kind}) SettingValue[row] = Level();
    SettingValue[DemoMode] = NonZero();
    SettingValue[MatchRounds] = Any();
    SettingValue[BlastScale] = Pick(0.5) ? Between(-5, 12) : Any();
    SettingValue[TargetStrength] = Pick(0.5) ? Between(-2, 6) : Any();
    SettingValue[GroundRoughness] = Pick(0.5) ? Between(-40, 80) : Any();
    // A wind of thousands (or a negative maximum, which gives one) pins
    // every shell to a wall, so such rounds mostly run until stopped.
    SettingValue[MaxWind] = Pick(0.75) ? Between(-40, 80) : Any();
    SettingValue[TurnSeconds] = Pick(0.5) ? Between(-5, 60) : Any();
    for (int row : {DirtAndBoreShots, GroundCollapse, TanksFall, CeilingBounce, SpeakerSound,
                    DigitalSound, PatternedGround, RandomStrike, HumanFirst, TankMoving}) {
      SettingValue[row] = OnOff();
    }
    // The prompt waits for Space each turn: mostly off, so the rounds move on.
    SettingValue[SpacePrompt] = Pick(0.2) ? OnOff() : int16_t{0};
    SettingCount = 20;
    BlastSize = SettingValue[BlastScale];
  }

  int Rounds() { return Between(1, 3); }
  unsigned ClockSeed() { return static_cast<unsigned>(random_()); }

 private:
  bool Pick(double chance) { return std::bernoulli_distribution(chance)(random_); }
  int16_t Between(int low, int high) {
    return static_cast<int16_t>(std::uniform_int_distribution<int>(low, high)(random_));
  }
  int16_t Any() { return Between(-32768, 32767); }
  int16_t NonZero() {
    const int16_t value = Any();
    return value == 0 ? int16_t{1} : value;
  }
  int16_t OnOff() {
    if (Pick(0.8)) return Between(0, 1);
    return Any();
  }
  // Levels of 1 and more: mostly ones people play, sometimes huge ones.
  int16_t Level() {
    if (Pick(0.7)) return Between(1, 8);
    const auto& [low, high] = ComputerLevels[Pick(0.5) ? 0 : 1];
    return Between(low, high);
  }

  std::mt19937 random_;
};

std::string SettingsText() {
  std::string text;
  for (int k = 1; k <= 20; ++k) {
    text += " " + std::to_string(k) + "=" + std::to_string(SettingValue[k]);
  }
  return text;
}

void CheckPlayers(const std::string& where) {
  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE(where + " player " + std::to_string(p));
    EXPECT_EQ(TankX[p], 10 * TankColumn[p] + 5);
    EXPECT_GE(TankColumn[p], p == 1 ? 1 : 43);
    EXPECT_LE(TankColumn[p], p == 1 ? 20 : 62);
    // No blast gives energy, whatever its scale; only a recharge does, up to 100.
    EXPECT_LE(Energy[p], 100);
    EXPECT_GE(Shots[p], 0);
    EXPECT_GE(AiStep[p], 1) << "not a computer player";
  }
}

// Every pixel holds a colour, and the palette map that lies behind the pixels
// in memory is as the match found it: nothing was written past the last row.
void CheckSurface(const decltype(Screen.entryRegister)& palette) {
  int faulty = 0;
  for (const auto& row : Screen.pixel) {
    for (uint8_t colour : row) faulty += colour > 15;
  }
  EXPECT_EQ(faulty, 0);
  EXPECT_EQ(Screen.entryRegister, palette);
}

// The match's reset makes every level the soak draws a computer player, and
// the level just outside each range a human: the ranges are the whole ones.
TEST(RobustSoak, HugeLevelsDrawnAreComputerPlayers) {
  ResetProgramState();
  for (const auto& [low, high] : ComputerLevels) {
    for (const auto& [level, computer] :
         {std::pair{low - 1, false}, {low, true}, {high, true}, {high + 1, false}}) {
      SettingValue[Player1Kind] = static_cast<int16_t>(level);
      ResetMatchState();
      EXPECT_EQ(AiStep[1] >= 1, computer) << "level " << level << ", step " << AiStep[1];
    }
  }
}

TEST(RobustSoak, ComputerPlayersFinishEveryRoundOverExtremeSettings) {
  const int rounds = EnvironmentNumber("FLARNOX_SOAK_ROUNDS", DefaultRounds);
  SettingsDraw draw(static_cast<unsigned>(EnvironmentNumber("FLARNOX_SOAK_SEED", 3)));
  SoakBackend machine;
  ResetProgramState();
  signal(SIGALRM, ReportHang);

  int roundsPlayed = 0, roundsStopped = 0, matches = 0;
  while (roundsPlayed + roundsStopped < rounds) {
    draw.Next();
    const int matchRounds = draw.Rounds();
    TurnsLeft = static_cast<int16_t>(matchRounds);
    machine.nowMs = 12 * 3600 * 1000 + draw.ClockSeed() % (3600 * 1000);
    SeedRandom();
    ClearKeyBuffer();
    const std::string match = "match " + std::to_string(++matches) + " (" +
                              std::to_string(matchRounds) + " rounds):" + SettingsText();
    std::snprintf(hungMatch, sizeof hungMatch, "%s", match.c_str());
    SCOPED_TRACE(match);

    const auto palette = Screen.entryRegister;
    const int summariesBefore = machine.summariesGoneOn;
    machine.turnsAtRoundStart = 0;
    machine.budget.Restart();
    alarm(MatchSecondsAllowed);
    try {
      PlayMatch();
    } catch (const SoakBackend::RoundTooLong&) {
      ++roundsStopped;
      std::printf("soak: stopped after %d turns: %s\n", LongestRound, match.c_str());
    } catch (const SoakBackend::Ended& end) {
      alarm(0);
      ADD_FAILURE() << "the program ended with code " << end.code << ": " << machine.consoleLines;
      break;
    } catch (const TestBudget::Spent&) {
      alarm(0);
      break;
    }
    alarm(0);
    // Rounds that went on by themselves, plus the last one if the match ran out.
    const int finished = machine.summariesGoneOn - summariesBefore + (TurnsLeft == 0 ? 1 : 0);
    roundsPlayed += finished;
    CheckPlayers(match);
    CheckSurface(palette);
    EXPECT_EQ(machine.consoleLines, "") << match;
    if (TurnsLeft == 0) {
      EXPECT_EQ(finished, matchRounds);
      EXPECT_GE(Wins[1] + Wins[2], matchRounds);
    }
  }
  signal(SIGALRM, SIG_DFL);
  std::printf("soak: %d rounds finished, %d stopped after %d turns, %d clips run, %d matches\n",
              roundsPlayed, roundsStopped, LongestRound, machine.clipsPlayed, matches);
  EXPECT_GE(roundsPlayed, rounds / 2) << "too many rounds nobody could win";
}

}  // namespace
