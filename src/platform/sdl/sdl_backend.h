// The real machine: a window for the surface, the keyboard, a paced clock,
// the speaker through the sound card and programs run from the game directory.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/console/backend.h"
#include "platform/console/backend_only.h"
#include "platform/pacing/pacing.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/display.h"

// What the command line asks of the window and the sound.
struct SdlSettings {
  // The window is scale x 640 x 480; 0: the largest that fits, up to 2.
  int scale = 0;
  bool fullscreen = false;
  // The speaker's loudness, 0 to 100.
  int volume = 100;
  // Where a program the game directory lacks is run from; empty: nowhere.
  std::string programDir;
};

// Keys typed in the window while a replay plays: none is the game's. Without
// one, Esc ends the program and every other key is dropped.
class ReplayKeys {
 public:
  virtual ~ReplayKeys() = default;
  virtual void ReplayKey(uint8_t ch, uint8_t scan) = 0;
};

class SdlBackend final : public MachineBackend {
 public:
  explicit SdlBackend(SdlSettings settings = {})
      : settings_(std::move(settings)), speaker_(settings_.volume) {}
  ~SdlBackend() override { Shutdown(); }
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // A replay plays in the window once it has a rate: keys typed are not the
  // game's (Esc ends the program), and the game runs rate times as fast as
  // it was recorded, from now on.
  void SetReplayRate(double rate);
  // What a replay's keys do, when they do more than Esc.
  void SetReplayKeys(ReplayKeys* keys) { replayKeys_ = keys; }
  // A pause, in which the picture stays and the window answers; flat out,
  // silent and unshown, as a seek to a later moment plays.
  void SetReplayPaused(bool paused);
  void SetReplayFlatOut(bool flatOut);
  // A rest of the game while the replay is paused, its picture shown; then
  // its clock starts afresh from where it stood.
  void HoldWhilePaused();
  // What the title bar says after the game's name; empty for nothing.
  void SetStatus(const std::string& status);
  // A replay that arrives while it is played (a game over the network): it
  // goes on as soon as its journal has come and holds no moment back.
  void StartLive() { live_ = true; }
  // A display can be had: false, with the line that says why, when not.
  bool VideoAvailable();

  bool OpenDisplay() override;
  void ShowText() override;
  void Look() override;
  void BlockForKey() override;
  void Wait(int ms) override;
  int64_t TimeOfDayMs() override;
  int64_t PeekClockMs() override;
  void ReplayClock(int64_t gameMs) override;
  void Pace(int64_t microseconds) override;
  void Tone(uint16_t hz) override;
  void ToneOff() override;
  void Run(const std::string& program, const std::vector<std::string>& args) override;
  void ConsoleClear() override;
  void ConsoleLine(std::string_view text) override;
  [[noreturn]] void Exit(int code) override;

 private:
  void Handle(const SDL_Event& event);
  void PumpEvents();
  void PumpNowAndThen();
  // Shows the surface if it changed, at most once a frame unless urgent.
  void PresentChanges(bool urgent);
  // A look at the keyboard or clock; a loop doing nothing else is rested.
  void Poll();
  void Sound(uint16_t hz);
  void DrawingDone();
  void SleepUntilCaughtUp();
  // How long a sleep may last before events are pumped or a frame is due.
  int64_t NextLookUs(int64_t now) const;
  void Shutdown();
  std::string ProgramPath(const std::string& program) const;

  SdlSettings settings_;
  std::unique_ptr<SdlDisplay> display_;
  SdlSpeaker speaker_;
  Pacer pacer_;
  bool videoReady_ = false;
  uint16_t speakerHz_ = 0;

  bool drawn_ = true;
  int64_t lastPresentUs_ = INT64_MIN / 2;
  int64_t lastCompareUs_ = INT64_MIN / 2;
  int64_t lastPumpUs_ = INT64_MIN / 2;

  // 0 unless a replay plays; the game clock and wall clock where it began.
  double replayRate_ = 0;
  bool replayPaused_ = false;
  bool replayFlatOut_ = false;
  ReplayKeys* replayKeys_ = nullptr;
  std::string status_;
  bool live_ = false;
  bool replayClockSet_ = false;
  int64_t replayStartMs_ = 0;
  int64_t replayStartUs_ = 0;

  IdleRest idle_;
};
