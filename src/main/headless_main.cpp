// flarnox-headless: the game on the headless backend, from a key script.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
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
const HeadlessBackend* Runner = nullptr;

void RecordTurn() {
  std::fprintf(TurnFile, "%s\n", TurnLine(Runner->LoggedEvents()).c_str());
}

void KeepTurnRecord(const RunnerOptions& options, HeadlessSetup& setup) {
  if (options.turnsPath.empty()) return;
  setup.atEnd = [log = setup.logPath, path = options.turnsPath] {
    std::fprintf(TurnFile, "%s\n", EndLine(Runner->LoggedEvents(), log).c_str());
    const bool whole = std::ferror(TurnFile) == 0;
    if (std::fclose(TurnFile) == 0 && whole) return true;
    std::fprintf(stderr, "flarnox-headless: cannot write the turn record %s\n", path.c_str());
    return false;
  };
}

// Makes the frames directory, the log and the turn record.
void StartRunner(HeadlessBackend& backend, const RunnerOptions& options) {
  Runner = &backend;
  if (const std::string fault = backend.Start(); !fault.empty()) Refuse(OutputRefused, fault);
  if (options.turnsPath.empty()) return;
  TurnFile = std::fopen(FromHere(options.turnsPath).c_str(), "wb");
  if (TurnFile == nullptr)
    Refuse(OutputRefused, "cannot write the turn record " + options.turnsPath);
  AtTurnStart = RecordTurn;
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
  if (chdir(session.Directory().c_str()) != 0) {
    Refuse(InputMissing, "cannot enter the game directory " + options.dir);
  }
  InstallBackend(&session.Installed());
  RunFlarnox();
}
