// The game in its window.
#define SDL_MAIN_HANDLED
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "main/game_directory.h"
#include "main/options.h"
#include "main/replay_control.h"
#include "net/session.h"
#include "platform/console/exit_codes.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/signals/stop_signals.h"
#include "session/journal_session.h"
#include "shell/startup.h"

namespace {

// The day by the machine's calendar, as a recording's header names it.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16];
  if (localtime_r(&now, &local) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%d", &local) == 0) {
    return {};
  }
  return text;
}

// Recording, replaying and the event log as the options ask, in the game
// directory entered.
JournalOptions WindowJournal(const GameOptions& options) {
  JournalOptions journal;
  journal.programName = "flarnox";
  journal.recordPath = options.recordPath;
  journal.replayPath = options.replayPath;
  journal.force = options.force;
  journal.logPath = options.logPath;
  journal.framesDir = options.framesDir;
  // The window's clock never stands still: a journal tells the game of a new
  // second, not of every millisecond.
  journal.recording.clockStepMs = 1000;
  journal.date = Today();
  return journal;
}

int EnterDirectory(const std::string& dir) {
  std::error_code error;
  std::filesystem::current_path(dir, error);
  if (!error) return 0;
  std::fprintf(stderr, "flarnox: cannot enter %s: %s\n", dir.c_str(), error.message().c_str());
  return OutputRefused;
}

ReplayControl* Watching = nullptr;

void AtEachTurnWatched() {
  Watching->AtTurnStart();
}

// A replay in the window, with its keys: each seek back plays the journal
// again from its start, in a fresh game on the same window.
int WatchReplay(SdlBackend& backend, const GameOptions& options) {
  const std::filesystem::path gameDir = std::filesystem::current_path();
  ReplayControl control(backend, options.speed);
  Watching = &control;
  backend.SetReplayKeys(&control);
  for (;;) {
    try {
      std::filesystem::current_path(gameDir);
      // Before the journal's start moves the clock: a pass that seeks is flat
      // out from its first moment.
      control.BeginPass();
      JournalSession session(backend, WindowJournal(options));
      if (const int fault = EnterDirectory(session.Directory()); fault != 0) return fault;
      ResetProgramState();
      AtTurnStart = AtEachTurnWatched;
      InstallBackend(&session.Installed());
      RunFlarnox();
    } catch (const ReplayRestart&) {
      ClearKeyBuffer();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  net::NetArguments network;
  if (const std::string fault = net::TakeNetArguments(args, network); !fault.empty()) {
    std::fprintf(stderr, "flarnox: %s\n%s", fault.c_str(), GameUsage().c_str());
    return UsageFault;
  }
  const ParsedGameOptions parsed = ParseGameArguments(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "flarnox: %s\n%s", parsed.error.c_str(), GameUsage().c_str());
    return UsageFault;
  }
  const GameOptions& options = parsed.options;
  if (options.help || options.version) {
    std::fputs((options.help ? GameUsage() : GameVersion()).c_str(), stdout);
    if (options.help) std::fputs(net::NetExits, stdout);
    return 0;
  }

  const InstalledPaths installed = FindInstalledPaths(RunningProgramDir());
  std::error_code error;
  const GameDirChoice choice =
      ChooseGameDir(options.dir, std::filesystem::current_path(error), installed.defaults,
                    PerUserGameDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
  if (!choice.error.empty()) {
    std::fprintf(stderr, "flarnox: %s\n", choice.error.c_str());
    return OutputRefused;
  }
  if (!choice.dir.empty()) {
    if (const int fault = EnterDirectory(choice.dir.string()); fault != 0) return fault;
  }
  // The clip player's command line is the game's own; its loudness goes by
  // the environment.
  if (options.volumeGiven) setenv("FLARNOX_VOLUME", std::to_string(options.volume).c_str(), 1);

  // Before anything is made that the end must take away (a replay's private
  // game directory) or tell (a guest's connection).
  CatchStopSignals();
  SDL_SetMainReady();
  SdlBackend backend(SdlSettings{.scale = options.scale,
                                 .fullscreen = options.fullscreen,
                                 .volume = options.volume,
                                 .programDir = installed.programs.string()});
  if (network.mode != net::NetArguments::None) {
    // A guest's game is a replay of the host's as it comes, in a private
    // copy of the game directory that holds the host's settings.
    if (network.mode != net::NetArguments::Host) {
      // Without a display a guest would show nothing and hold its seat at
      // the host: it ends before it connects, as the game ends with none.
      if (!backend.VideoAvailable()) {
        backend.ConsoleLine("Graphics Set Up Error.");
        return 0;
      }
      backend.StartLive();
    }
    net::NetSession live(backend, network, WindowJournal(options), nullptr, false);
    if (const int fault = EnterDirectory(live.Directory()); fault != 0) return fault;
    InstallBackend(&live.Installed());
    RunFlarnox();
  }
  if (!options.replayPath.empty()) return WatchReplay(backend, options);
  JournalSession session(backend, WindowJournal(options));
  InstallBackend(&session.Installed());
  RunFlarnox();
}
