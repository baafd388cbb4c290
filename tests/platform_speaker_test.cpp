/*
 * Checks SpeakerSynth by queueing pitch changes stamped with game time, rendering the samples that
 * follow and measuring them. Listen always renders from Start, so tests stamp their changes
 * relative to Start and queue them before listening. Sound comes out LatencyUs after its stamp,
 * which the expected spans allow for.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/sound/audio_speaker.h"

namespace {

constexpr int Rate = 48000;
constexpr int64_t Start = 5'000'000;

// Samples of the speaker from wall time Start on, rendered in device-sized blocks.
std::vector<int16_t> Listen(SpeakerSynth& synth, int64_t durationUs) {
  constexpr int Block = 480;
  std::vector<int16_t> samples(static_cast<size_t>(durationUs * Rate / 1'000'000));
  for (size_t at = 0; at < samples.size(); at += Block) {
    // Each block is stamped with the wall time of its first sample: the one at sample 480 begins
    // 10000 microseconds after Start.
    const int64_t nowUs = Start + static_cast<int64_t>(at) * 1'000'000 / Rate;
    synth.Render(samples.data() + at,
                 static_cast<int>(std::min<size_t>(Block, samples.size() - at)), nowUs);
  }
  return samples;
}

// Milliseconds from Start of the first and one past the last audible sample.
std::pair<double, double> SoundingSpan(const std::vector<int16_t>& samples) {
  constexpr int Audible = 200;
  // These start values make a silent recording give a negative span, so it cannot pass for a short
  // sound.
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > Audible) {
      first = std::min(first, i);
      last = i + 1;
    }
  }
  return {static_cast<double>(first) * 1000.0 / Rate, static_cast<double>(last) * 1000.0 / Rate};
}

}  // namespace

TEST(PlatformSpeaker, SilentUntilAToneIsStarted) {
  SpeakerSynth synth(Rate);
  for (int16_t sample : Listen(synth, 100'000)) ASSERT_EQ(sample, 0);
}

TEST(PlatformSpeaker, ToneSoundsAtItsPitchAFixedLatencyAfterItsGameTime) {
  SpeakerSynth synth(Rate);
  synth.Change(Start + 10'000, 1000);
  synth.Change(Start + 210'000, 0);
  const auto samples = Listen(synth, 400'000);
  const auto [from, to] = SoundingSpan(samples);
  const double latencyMs = SpeakerSynth::LatencyUs / 1000.0;
  EXPECT_NEAR(from, 10 + latencyMs, 0.2);
  EXPECT_NEAR(to, 210 + latencyMs, 0.5);

  int crossings = 0, peak = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    // A square wave changes sign twice in each period, so 200 periods give about 400 crossings.
    crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    peak = std::max(peak, std::abs(int{samples[i]}));
  }
  EXPECT_NEAR(crossings, 400, 4);  // 200 ms of 1000 Hz
  EXPECT_NEAR(peak, 0.15 * 32767, 0.03 * 32767);
}

TEST(PlatformSpeaker, AToneCutAtOnceIsStillHeardAsAClick) {
  SpeakerSynth synth(Rate);
  synth.Change(Start, 400);
  synth.Change(Start, 0);
  const auto [from, to] = SoundingSpan(Listen(synth, 200'000));
  EXPECT_NEAR(to - from, SpeakerSynth::ShortestToneUs / 1000.0, 1.5);
}

TEST(PlatformSpeaker, TonesBeyondHearingAreSilent) {
  SpeakerSynth synth(Rate);
  // 65535 Hz lies far above 24000 Hz, the highest pitch that 48000 samples a second can carry.
  synth.Change(Start, 65535);
  for (int16_t sample : Listen(synth, 100'000)) ASSERT_EQ(sample, 0);
}

TEST(PlatformSpeaker, PitchChangesFollowEachOtherWithoutGaps) {
  SpeakerSynth synth(Rate);
  // The 500 steps of 300 microseconds end exactly at the stop at 150000, so the sound should last
  // 150 ms without a break.
  for (int step = 0; step < 500; ++step)
    synth.Change(Start + step * 300, static_cast<uint16_t>(1000 + 2 * step));
  synth.Change(Start + 150'000, 0);
  const auto samples = Listen(synth, 300'000);
  const auto [from, to] = SoundingSpan(samples);
  EXPECT_NEAR(to - from, 150, 1);
  // A square wave never rests at zero longer than its transition.
  int longestQuiet = 0, quiet = 0;
  // One millisecond is left out at each end, 48 samples at this rate, so that the start and stop
  // of the sound do not count as quiet.
  for (size_t i = static_cast<size_t>((from + 1) * Rate / 1000);
       i < static_cast<size_t>(to * Rate / 1000) - 48; ++i) {
    quiet = std::abs(samples[i]) < 200 ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  EXPECT_LE(longestQuiet, 2);
}
