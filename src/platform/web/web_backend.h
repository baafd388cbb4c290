// The game in a web page: the surface in a canvas, the page's keys, the
// window's pacing with its sleeps turned into yields to the browser, the
// speaker in Web Audio, clips played by the page itself and the settings
// file kept in the browser's storage.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/backend.h"
#include "platform/console/backend_only.h"
#include "platform/pacing/pacing.h"
#include "platform/sound/audio_speaker.h"
#include "platform/surface/surface.h"

class WebBackend final : public MachineBackend {
 public:
  // pinnedStartMs: the page's test mode. The clock then starts there and
  // moves only as the headless runner's does (by the game's waits and 1 ms a
  // read), so the page's frames can be compared with the runner's.
  explicit WebBackend(std::optional<int64_t> pinnedStartMs);
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Listens to the page's keys.
  void Start();

  bool OpenDisplay() override { return true; }
  void ShowText() override;
  void Look() override;
  void BlockForKey() override;
  void Wait(int ms) override;
  int64_t TimeOfDayMs() override;
  void Pace(int64_t microseconds) override;
  void Tone(uint16_t hz) override;
  void ToneOff() override;
  void Run(const std::string& program, const std::vector<std::string>& args) override;
  void ConsoleClear() override;
  void ConsoleLine(std::string_view text) override;
  [[noreturn]] void Exit(int code) override;

  // The page's audio has started (after the first key or click).
  void StartSpeaker(int sampleRate);
  // count samples for the page's audio, the first sounding at wall time nowUs.
  const float* RenderSpeaker(int count, int64_t nowUs);
  // The game clock of the pacing now.
  int64_t GameMicros() { return pacer_.Now(WallMicros()); }

 private:
  // Shows the surface if it changed, at most once a frame unless urgent.
  void PresentChanges(bool urgent);
  // A look at the keyboard or clock; a loop doing nothing else is rested.
  void Poll();
  // Gives the browser its turn now and then, so a long computation never
  // freezes the tab.
  void YieldIfLong();
  void Rest(int ms);
  void DrawingDone();
  void SleepUntilCaughtUp();

  Pacer pacer_;
  std::optional<int64_t> pinnedMs_;
  std::unique_ptr<SpeakerSynth> synth_;
  std::vector<int16_t> samples_;
  std::vector<float> levels_;

  std::unique_ptr<decltype(Surface::pixel)> shownPixels_;
  std::array<Levels, 16> shownLevels_{};
  std::vector<uint32_t> picture_;
  bool shownOnce_ = false;
  bool drawn_ = true;
  int64_t lastPresentUs_ = INT64_MIN / 2;
  int64_t lastYieldUs_ = 0;

  IdleRest idle_;
};
