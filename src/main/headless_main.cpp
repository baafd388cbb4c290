// flarnox-headless: the game on the headless backend, from a key script.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/settings_table.h"
#include "journal/journal.h"
#include "journal/journal_backend.h"
#include "main/settings_edits.h"
#include "main/turn_record.h"
#include "net/session.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/options.h"
#include "platform/headless/script_file.h"
#include "platform/signals/stop_signals.h"
#include "session/journal_session.h"
#include "shell/startup.h"

namespace {

[[noreturn]] void Refuse(int code, const std::string& message) {
  std::fprintf(stderr, "flarnox-headless: %s\n", message.c_str());
  if (code == UsageFault) std::fputs("Try 'flarnox-headless --help'.\n", stderr);
  std::exit(code);
}

// Paths of the command line are meant from where the runner was started,
// before it moves into the game directory.
std::string FromHere(const std::string& path) {
  if (path.empty()) return path;
  return std::filesystem::absolute(path).lexically_normal().string();
}

// The turn record of --turns, written as the match starts each turn and as
// the run ends.
std::FILE* TurnFile = nullptr;
// The runner's machine, which the turn record and the stop look at.
HeadlessBackend* Machine = nullptr;

void RecordTurn() {
  std::fprintf(TurnFile, "%s\n", TurnLine(Machine->LoggedEvents()).c_str());
}

// --stop-at: the replay ends at the start of that turn, whose frame is the
// last; a journal without it ends with StopMissing.
constexpr int StopMissing = 65;
int StopRound = 0;
int StopTurn = 0;

// What --info counts as the replay goes.
int MatchesSeen = 0;

void AtEachTurn() {
  if (TurnFile != nullptr) RecordTurn();
  if (RoundNumber == 1 && TurnNumber == 1) ++MatchesSeen;
  if (StopRound != 0 && RoundNumber == StopRound && TurnNumber == StopTurn) {
    StopRound = 0;
    Machine->Exit(0);
  }
}

void KeepStopAt(const RunnerOptions& options, HeadlessSetup& setup) {
  if (options.stopRound == 0) return;
  StopRound = options.stopRound;
  StopTurn = options.stopTurn;
  setup.atEnd = [then = std::move(setup.atEnd), options](int code) {
    if (then && !then(code)) return false;
    // Reached, the stop was taken off.
    if (StopRound == 0) return true;
    std::fprintf(stderr, "flarnox-headless: %s has no round %d, turn %d\n",
                 options.replayPath.c_str(), options.stopRound, options.stopTurn);
    std::fflush(stdout);
    std::exit(StopMissing);
    return false;
  };
}

void KeepTurnRecord(const RunnerOptions& options, HeadlessSetup& setup) {
  if (options.turnsPath.empty()) return;
  setup.atEnd = [log = setup.logPath, path = options.turnsPath](int) {
    std::fprintf(TurnFile, "%s\n", EndLine(Machine->LoggedEvents(), log).c_str());
    const bool whole = std::ferror(TurnFile) == 0;
    if (std::fclose(TurnFile) == 0 && whole) return true;
    std::fprintf(stderr, "flarnox-headless: cannot write the turn record %s\n", path.c_str());
    return false;
  };
}

// Makes the frames directory, the log and the turn record.
void StartRunner(HeadlessBackend& backend, const RunnerOptions& options) {
  Machine = &backend;
  if (const std::string fault = backend.Start(); !fault.empty()) Refuse(OutputRefused, fault);
  AtTurnStart = AtEachTurn;
  if (options.turnsPath.empty()) return;
  TurnFile = std::fopen(FromHere(options.turnsPath).c_str(), "wb");
  if (TurnFile == nullptr)
    Refuse(OutputRefused, "cannot write the turn record " + options.turnsPath);
}

// A guest's script: it types when the game waits in the guest's turn.
class GuestScript final : public net::ScriptedKeys {
 public:
  explicit GuestScript(HeadlessBackend& keyboard) : keyboard_(keyboard) {}
  // The script types at the look that follows a wait, as a game polling
  // the keyboard between waits would see it.
  void AtWait(int ms) override {
    keyboard_.Wait(ms);
    keyboard_.Look();
  }
  void AtKeyWait() override { keyboard_.BlockForKey(); }

 private:
  HeadlessBackend& keyboard_;
};

[[noreturn]] void PlayOverNetwork(const net::NetArguments& network, const RunnerOptions& options,
                                  HeadlessSetup setup) {
  const bool guest = network.mode != net::NetArguments::Host;
  // A guest's script types at its own keyboard; its game plays the host's.
  HeadlessSetup keyboardSetup;
  if (guest) {
    keyboardSetup.script = std::move(setup.script);
    setup.script = {};
    setup.replay = true;
  }
  net::NetSession* session = nullptr;
  setup.keysCount = [&session] { return !session || session->HostKeysCount(); };
  HeadlessBackend backend(std::move(setup));
  StartRunner(backend, options);
  HeadlessBackend keyboard(std::move(keyboardSetup));
  GuestScript script(keyboard);
  JournalOptions journal;
  journal.programName = "flarnox-headless";
  journal.gameDir = options.dir;
  journal.recordPath = options.recordPath;
  journal.replayPath = options.replayPath;
  net::NetSession live(backend, network, journal, guest ? &script : nullptr, true);
  session = &live;
  if (chdir(live.Directory().c_str()) != 0) {
    Refuse(InputMissing, "cannot enter the game directory " + options.dir);
  }
  InstallBackend(&live.Installed());
  RunFlarnox();
}

// Into the session's game directory, and the game on its backend.
[[noreturn]] void PlayInSession(JournalSession& session, const RunnerOptions& options) {
  if (chdir(session.Directory().c_str()) != 0) {
    Refuse(InputMissing, "cannot enter the game directory " + options.dir);
  }
  InstallBackend(&session.Installed());
  RunFlarnox();
}

std::string ClockText(int64_t ms) {
  char text[16];
  const int64_t seconds = ms / 1000;
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

std::string PlayerText(int player) {
  if (AiStep[player] < 1) return "a human";
  return "DavuDedE at level " + std::to_string((AiStep[player] + 3) / 4);
}

// --info: the journal's header, then a silent replay of it on the game
// directory's files, at whose end the last match's result is told.
[[noreturn]] void TellJournal(const RunnerOptions& options, HeadlessSetup setup) {
  setup.script = {};
  setup.replay = true;
  setup.framesDir.clear();
  setup.logPath.clear();
  setup.quietConsole = true;
  int64_t startMs = 0;
  setup.atEnd = [&startMs](int code) {
    // A journal that could not be played to its end says so in its own line.
    if (code >= JournalBad && code <= OtherBehaviour) return true;
    std::printf("settings:\n");
    for (int row = 1; row <= SettingCount; ++row)
      std::printf("  %2d %-20s %d\n", row, SettingName[row].c_str(), SettingValue[row]);
    std::printf("matches: %d\n", MatchesSeen);
    if (MatchesSeen > 0) {
      std::printf("rounds played in the last match: %d\n", RoundNumber);
      for (int player = 1; player <= 2; ++player) {
        const int percent =
            Shots[player] > 0 ? (Wins[player] * 100 + Shots[player] / 2) / Shots[player] : 0;
        std::printf("player %d (%s): %s; %d wins, %d shots, accuracy %d%%\n", player,
                    player == 1 ? "red" : "blue", PlayerText(player).c_str(), Wins[player],
                    Shots[player], percent);
      }
    }
    std::printf("length: %s by the game's clock\n", ClockText(Machine->NowMs() - startMs).c_str());
    std::printf("end: the game ended with code %d\n", code);
    std::fflush(stdout);
    std::exit(0);
    return true;
  };
  HeadlessBackend backend(std::move(setup));
  StartRunner(backend, options);
  JournalOptions journal;
  journal.programName = "flarnox-headless";
  journal.gameDir = options.dir;
  journal.replayPath = FromHere(options.infoPath);
  journal.force = true;
  JournalSession session(backend, journal);
  const journal::Header& header = *session.ReplayedHeader();
  startMs = header.startMs;
  std::printf("journal: %s\n", journal.replayPath.c_str());
  std::printf("program: flarnox %s, build %s, behaviour %d\n", header.program.c_str(),
              header.build.empty() ? "not named" : header.build.c_str(), header.behaviour);
  std::printf("date: %s\n", header.date.empty() ? "not recorded" : header.date.c_str());
  std::printf("clock at the start: %s\n", ClockText(header.startMs).c_str());
  PlayInSession(session, options);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  net::NetArguments network;
  if (const std::string fault = net::TakeNetArguments(args, network); !fault.empty())
    Refuse(UsageFault, fault);
  const ParsedOptions parsed = ParseRunnerArguments(args);
  if (!parsed.error.empty()) Refuse(UsageFault, parsed.error);
  const RunnerOptions& options = parsed.options;
  if (options.help) {
    std::fputs(RunnerUsage().c_str(), stdout);
    std::fputs(net::NetUsage, stdout);
    std::fputs(net::NetExits, stdout);
    std::fputs("\n", stdout);
    std::fputs(ScriptHelp, stdout);
    return 0;
  }

  // Before anything is made that the end must take away (a replay's private
  // game directory) or tell (a guest's connection).
  CatchStopSignals();
  std::string scriptText = options.keys;
  if (scriptText.starts_with('@')) {
    ScriptFile file = ReadScriptFile(scriptText.substr(1));
    if (file.fault != 0) Refuse(file.fault, file.error);
    scriptText = std::move(file.text);
  }
  HeadlessSetup setup;
  setup.script = ParseScript(scriptText);
  if (!setup.script.error.empty()) Refuse(UsageFault, "in the script: " + setup.script.error);
  setup.startMs = options.startMs;
  setup.maxMs = options.maxMs;
  setup.maxWorkMs = options.maxWorkMs;
  setup.framesDir = FromHere(options.framesDir);
  setup.logPath = FromHere(options.logPath);
  setup.replay = !options.replayPath.empty();
  for (const std::string& edit : options.settingsEdits)
    if (const std::string fault = SettingsEditFault(edit); !fault.empty())
      Refuse(UsageFault, fault);
  if (!options.settingsEdits.empty()) {
    const std::string fault = EditGameSettings(options.dir, options.settingsEdits);
    if (!fault.empty()) Refuse(InputMissing, fault);
  }
  KeepTurnRecord(options, setup);
  KeepStopAt(options, setup);
  if (!options.infoPath.empty()) TellJournal(options, std::move(setup));
  if (network.mode != net::NetArguments::None) {
    PlayOverNetwork(network, options, std::move(setup));
  }

  HeadlessBackend backend(std::move(setup));
  StartRunner(backend, options);
  JournalOptions journal;
  journal.programName = "flarnox-headless";
  journal.gameDir = options.dir;
  journal.recordPath = FromHere(options.recordPath);
  journal.replayPath = FromHere(options.replayPath);
  journal.force = options.force;
  JournalSession session(backend, journal);
  PlayInSession(session, options);
}
