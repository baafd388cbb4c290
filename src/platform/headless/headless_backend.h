// The machine without a window: keys from a script, a virtual clock that
// moves only when the game waits or reads it, frames written as PNG files and
// everything the game asks of the machine written to an event log. Nothing
// here reads the wall clock or sleeps, so a run is the same every time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "journal/event_log.h"
#include "platform/console/backend.h"
#include "platform/console/backend_only.h"
#include "platform/headless/script.h"

struct HeadlessSetup {
  Script script;
  // Virtual milliseconds since midnight at the start.
  int64_t startMs = 12 * 3600 * 1000;
  // Where frames go; none are written when empty.
  std::string framesDir;
  // The event log; none is kept when empty.
  std::string logPath;
  // The run is stopped after this much virtual time from the start.
  int64_t maxMs = 10 * 60 * 1000;
  // ... or after this much drawing work, in milliseconds of the machine the
  // game was made for: a run in which no virtual time passes (computer
  // players whose every shell is pinned to a wall) still ends.
  int64_t maxWorkMs = 60 * 60 * 1000;
  // A journal's player answers the game: no script, and the clock is where
  // the replay says.
  bool replay = false;
  // When set and false, the keys of this keyboard do not count now (the
  // other player's turn in a game over the network): the script types
  // nothing and waits with the game.
  std::function<bool()> keysCount;
  // Called as the run ends, once the last frame and the log are written (the
  // turn record's last line); false when what it writes fails, and the run
  // then ends with 73.
  std::function<bool(int code)> atEnd;
  // The game's console lines are kept from standard output (the log still
  // has them), for a run that tells something else there.
  bool quietConsole = false;
};

class HeadlessBackend : public MachineBackend {
 public:
  // The code the runner ends with when the game waits for the keyboard after
  // the script is used up, or when a limit stops the run.
  static constexpr int ScriptEndCode = 99;
  // Virtual time that passes at every read of the clock, so polling loops progress.
  static constexpr int64_t ClockReadMs = 1;

  explicit HeadlessBackend(HeadlessSetup setup);
  // Makes the frames directory and the log; the failure's description, or empty.
  std::string Start();

  int64_t NowMs() const { return nowMs_; }
  // Events logged so far.
  int64_t LoggedEvents() const { return log_.Lines(); }

  bool OpenDisplay() override { return true; }
  void ShowText() override {}
  void Look() override;
  void BlockForKey() override;
  void Wait(int ms) override;
  int64_t TimeOfDayMs() override;
  int64_t PeekClockMs() override;
  void ReplayClock(int64_t gameMs) override { nowMs_ = gameMs; }
  void Pace(int64_t microseconds) override;
  void Tone(uint16_t hz) override;
  void ToneOff() override;
  void Run(const std::string& program, const std::vector<std::string>& args) override;
  void ConsoleClear() override {}
  void ConsoleLine(std::string_view text) override;
  [[noreturn]] void Exit(int code) override;

 protected:
  // Ends the program; tests end it otherwise.
  [[noreturn]] virtual void Finish(int code);

 private:
  // Where the game is when the script is looked at: what may be done there.
  // Only where the game waits for the keyboard are keys typed and frames
  // taken; a plain wait (a beep, a summary's pause) or a read of the clock
  // only lets wait: steps pass, and a look takes only poll: keys.
  enum class Moment { ClockRead, PlainWait, Look, KeyWait };

  void TakeDueSteps(Moment moment);
  // The game waits for the keyboard: it blocks for a key, looks at the
  // keyboard right after a wait (the prompt's timed wait), or polls the
  // clock (the turn timer).
  void WaitingForKey();
  // Virtual time or drawing work moved on: stops the run past a limit.
  void CheckLimits();
  [[noreturn]] void Stop(const std::string& why);
  void WriteFrame(const std::string& name);
  [[noreturn]] void End(int code);

  HeadlessSetup setup_;
  EventLog log_;
  int64_t nowMs_;
  size_t nextStep_ = 0;
  // When the step now due began: a wait: counts from here.
  int64_t stepStartMs_;
  // Something happened since the last clock read; a read right after another
  // is a loop polling the clock.
  bool busy_ = true;
  // The game waited and has done nothing since: a look now ends a timed wait
  // for a key.
  bool waited_ = false;
  int64_t workUs_ = 0;
  // A frame or the log could not be written: the run ends with 73.
  bool outputFailed_ = false;
};
