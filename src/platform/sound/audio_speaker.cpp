#include "platform/sound/audio_speaker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Audio callbacks arrive with jitter; only a larger gap (the device was
// closed, the clocks drifted) moves the samples' place on the wall clock.
constexpr double ReanchorUs = 40'000;
// The speaker's cone took the edge off the square wave.
constexpr double SmoothingHz = 8'000;

// Softens a jump of the square wave within the sample where it happens
// (polynomial band-limited step), so high tones do not alias into a rasp.
double StepCorrection(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

SpeakerSynth::SpeakerSynth(int sampleRate)
    : sampleRate_(sampleRate),
      smoothing_(1 - std::exp(-2 * std::numbers::pi * SmoothingHz / sampleRate)) {}

void SpeakerSynth::Change(int64_t atUs, uint16_t hz) {
  if (hz == scheduledHz_) return;
  int64_t at = std::max(atUs, lastChangeUs_);
  if (hz == 0) {
    const int64_t shortestEnd = onsetUs_ + ShortestToneUs;
    if (at < shortestEnd && shortestEnd - atUs <= LongestStretchUs) at = shortestEnd;
  } else if (scheduledHz_ == 0) {
    onsetUs_ = at;
  }
  scheduledHz_ = hz;
  lastChangeUs_ = at;
  const std::lock_guard lock(mutex_);
  if (incoming_.size() < MaxQueued) incoming_.push_back({at, hz});
}

double SpeakerSynth::NextSample(double hz) {
  double square = 0;
  if (hz > 0) {
    const double dt = hz / sampleRate_;
    square = phase_ < 0.5 ? 1.0 : -1.0;
    square += StepCorrection(phase_, dt);
    square -= StepCorrection(std::fmod(phase_ + 0.5, 1.0), dt);
    phase_ += dt;
    if (phase_ >= 1) phase_ -= 1;
  }
  smoothed_ += smoothing_ * (square - smoothed_);
  return smoothed_;
}

void SpeakerSynth::Render(int16_t* out, int count, int64_t nowUs) {
  {
    const std::lock_guard lock(mutex_);
    pending_.insert(pending_.end(), incoming_.begin(), incoming_.end());
    incoming_.clear();
  }
  if (pending_.empty() && soundingHz_ == 0 && smoothed_ == 0) {
    std::fill(out, out + count, int16_t{0});
    anchored_ = false;
    return;
  }
  if (!anchored_ || std::abs(nextSampleUs_ - static_cast<double>(nowUs)) > ReanchorUs) {
    nextSampleUs_ = static_cast<double>(nowUs);
    anchored_ = true;
  }
  const double sampleUs = 1e6 / sampleRate_;
  for (int i = 0; i < count; ++i) {
    const double t = nextSampleUs_ + i * sampleUs;
    while (!pending_.empty() && static_cast<double>(pending_.front().atUs + LatencyUs) <= t) {
      soundingHz_ = pending_.front().hz;
      pending_.pop_front();
    }
    const bool audible = soundingHz_ > 0 && soundingHz_ <= HighestAudibleHz;
    const double level = NextSample(audible ? soundingHz_ : 0.0) * Volume * 32767.0;
    out[i] = static_cast<int16_t>(std::lround(level));
  }
  // Once faded to nothing, silence is all zeros and costs nothing.
  if (soundingHz_ == 0 && std::abs(smoothed_) < 1e-6) smoothed_ = 0;
  nextSampleUs_ += count * sampleUs;
}
