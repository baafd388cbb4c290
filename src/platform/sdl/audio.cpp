/*
 * Plays the speaker through SDL. Change passes tones to a SpeakerSynth, and SDL calls Fill from
 * its audio thread to render them against WallMicros. Open and Close may alternate freely; the
 * synth lives only while a device is open, and changes made in between are dropped.
 */
#include "platform/sdl/audio.h"

#include <cstdio>

#include "platform/pacing/pacing.h"
#include "platform/sdl/quiet_alsa.h"

namespace {

constexpr int WantedRate = 44100;
// About 12 ms a buffer: well inside the synth's latency.
constexpr Uint16 BufferSamples = 512;

}  // namespace

void SdlSpeaker::Open() {
  if (device_ != 0) return;
  QuietSoundLibrary();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    TellRefusal();
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = WantedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = BufferSamples;
  wanted.callback = Fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    TellRefusal();
    return;
  }
  // SDL opens a device paused, so Fill cannot run before the synth exists. The rate is the one
  // obtained, which may differ from WantedRate.
  synth_ = std::make_unique<SpeakerSynth>(obtained.freq);
  SDL_PauseAudioDevice(device_, 0);
}

void SdlSpeaker::TellRefusal() {
  // The speaker is opened again after every clip; once is enough.
  if (refusalTold_) return;
  refusalTold_ = true;
  std::fprintf(stderr, "flarnox: no sound device (%s); playing without sound\n", SDL_GetError());
}

void SdlSpeaker::Close() {
  if (device_ == 0) return;
  // Closing the device ends the callbacks, so it must come before the synth that Fill uses is
  // destroyed.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  synth_.reset();
}

void SdlSpeaker::Change(int64_t atUs, uint16_t hz) {
  if (synth_) synth_->Change(atUs, hz);
}

void SdlSpeaker::Fill(void* self, Uint8* stream, int bytes) {
  auto* speaker = static_cast<SdlSpeaker*>(self);
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int count = bytes / static_cast<int>(sizeof(int16_t));
  speaker->synth_->Render(samples, count, WallMicros());
  // Full volume needs no scaling. At 50, a sample of 10,000 becomes 5,000.
  if (speaker->volume_ >= 100) return;
  for (int i = 0; i < count; ++i)
    samples[i] = static_cast<int16_t>(samples[i] * speaker->volume_ / 100);
}
