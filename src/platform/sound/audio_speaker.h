// The PC speaker as sound samples: a square wave whose pitch follows a
// timeline of changes stamped with the game clock. The game changes the tone
// in bursts between frames; playing the changes at their game times, a fixed
// latency later, turns a flight's many tiny steps into a smooth whistle.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

class SpeakerSynth {
 public:
  // Time from a change's game time to its sound: more than the game may run
  // ahead of or behind the wall clock, plus one audio buffer.
  static constexpr int64_t LatencyUs = 50'000;
  // A tone switched off at once (the turn timer's click) still sounds this long.
  static constexpr int64_t ShortestToneUs = 8'000;
  // Stretching short tones never delays the timeline more than this.
  static constexpr int64_t LongestStretchUs = 30'000;
  // Higher tones are beyond hearing, as they were on the speaker.
  static constexpr int HighestAudibleHz = 15'000;
  static constexpr double Volume = 0.15;

  explicit SpeakerSynth(int sampleRate);

  // Game thread: from game time atUs the speaker sounds hz (0: silent).
  void Change(int64_t atUs, uint16_t hz);
  // Audio thread: count mono samples, the first sounding at wall time nowUs.
  void Render(int16_t* out, int count, int64_t nowUs);

 private:
  struct ToneChange {
    int64_t atUs;
    uint16_t hz;
  };
  static constexpr size_t MaxQueued = 8192;

  double NextSample(double hz);

  const int sampleRate_;
  const double smoothing_;

  std::mutex mutex_;
  std::deque<ToneChange> incoming_;

  // The game thread's view of the timeline.
  uint16_t scheduledHz_ = 0;
  int64_t lastChangeUs_ = INT64_MIN;
  int64_t onsetUs_ = 0;

  // The audio thread's state.
  std::deque<ToneChange> pending_;
  bool anchored_ = false;
  double nextSampleUs_ = 0;
  uint16_t soundingHz_ = 0;
  double phase_ = 0;
  double smoothed_ = 0;
};
