// The speaker's sound device. Closed while another program runs, so the clip
// player can have the sound card to itself.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/console/backend_only.h"
#include "platform/sound/audio_speaker.h"

class SdlSpeaker {
 public:
  // volume: 0 (silent) to 100 (the speaker's full loudness).
  explicit SdlSpeaker(int volume = 100) : volume_(volume) {}
  ~SdlSpeaker() { Close(); }
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // Stays silent when no sound device can be had, and says so once.
  void Open();
  void Close();
  // From game time atUs on, the speaker sounds hz (0: silent).
  void Change(int64_t atUs, uint16_t hz);

 private:
  static void Fill(void* self, Uint8* stream, int bytes);
  void TellRefusal();

  int volume_;
  bool refusalTold_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<SpeakerSynth> synth_;
};
