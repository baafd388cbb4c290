// remac.exe, the clip player the game runs for every digital sound:
//   remac.exe -S<variant> -@ <name>.sou
// plays the clip at variant x 11025 / 2 samples a second and ends when it has
// played. It never complains: a missing or broken clip, bad arguments or no
// audio device all end it at once, silently, with exit code 0, so the game
// simply goes on without the sound. FLARNOX_VOLUME (0 to 100) in the
// environment sets its loudness; the game's command line to it is fixed.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/quiet_alsa.h"
#include "platform/sound/sound_clip.h"

namespace {

constexpr int DeviceRate = 44100;

// SDL's full mixing volume, for FLARNOX_VOLUME = 100.
int MixVolume() {
  const char* text = std::getenv("FLARNOX_VOLUME");
  if (!text || *text == '\0') return SDL_MIX_MAXVOLUME;
  char* end = nullptr;
  const long percent = std::strtol(text, &end, 10);
  if (*end != '\0' || percent < 0 || percent > 100) return SDL_MIX_MAXVOLUME;
  return static_cast<int>(percent * SDL_MIX_MAXVOLUME / 100);
}

// The samples at the mixing volume, in the device's format.
std::vector<uint8_t> AtVolume(const std::vector<uint8_t>& samples, const SDL_AudioSpec& device,
                              int volume) {
  if (volume >= SDL_MIX_MAXVOLUME) return samples;
  std::vector<uint8_t> mixed(samples.size(), device.silence);
  SDL_MixAudioFormat(mixed.data(), samples.data(), device.format,
                     static_cast<Uint32>(samples.size()), volume);
  return mixed;
}

struct SdlAudio {
  SdlAudio() : ready(SDL_Init(SDL_INIT_AUDIO) == 0) {}
  ~SdlAudio() { SDL_Quit(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  bool ready;
};

struct AudioDevice {
  explicit AudioDevice(SDL_AudioSpec& obtained) {
    SDL_AudioSpec wanted{};
    wanted.freq = DeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_ANY_CHANGE);
  }
  ~AudioDevice() {
    if (id != 0) SDL_CloseAudioDevice(id);
  }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  SDL_AudioDeviceID id = 0;
};

// The clip converted by SDL to what the device plays. SDL's audio streams
// drop the last part of a short clip on flushing; a conversion in one piece
// keeps all of it.
std::vector<uint8_t> Convert(const std::vector<uint8_t>& samples, int rate,
                             const SDL_AudioSpec& device) {
  SDL_AudioCVT conversion;
  if (SDL_BuildAudioCVT(&conversion, AUDIO_U8, 1, rate, device.format, device.channels,
                        device.freq) < 0) {
    return {};
  }
  std::vector<uint8_t> buffer(samples.size() * static_cast<size_t>(conversion.len_mult));
  std::copy(samples.begin(), samples.end(), buffer.begin());
  conversion.buf = buffer.data();
  conversion.len = static_cast<int>(samples.size());
  if (SDL_ConvertAudio(&conversion) != 0) return {};
  buffer.resize(static_cast<size_t>(conversion.len_cvt));
  return buffer;
}

void Play(const std::vector<uint8_t>& samples, int rate) {
  SdlAudio audio;
  if (!audio.ready) return;
  SDL_AudioSpec device{};
  AudioDevice output(device);
  if (output.id == 0) return;
  const std::vector<uint8_t> converted =
      AtVolume(Convert(samples, rate, device), device, MixVolume());
  if (converted.empty() ||
      SDL_QueueAudio(output.id, converted.data(), static_cast<Uint32>(converted.size())) != 0) {
    return;
  }
  SDL_PauseAudioDevice(output.id, 0);
  // A device that stops taking samples must not keep the game waiting.
  const Uint64 clipMs = static_cast<Uint64>(samples.size()) * 1000 / static_cast<Uint64>(rate);
  const Uint64 deadline = SDL_GetTicks64() + clipMs + 2000;
  while (SDL_GetQueuedAudioSize(output.id) > 0 && SDL_GetTicks64() < deadline) SDL_Delay(10);
  // The last buffer handed to the device is still sounding.
  SDL_Delay(static_cast<Uint32>(1000 * device.samples / device.freq + 20));
}

void Quiet(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

int main(int argc, char** argv) {
  SDL_LogSetOutputFunction(Quiet, nullptr);
  QuietSoundLibrary();
  const auto request =
      ParseClipArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (!request) return 0;
  const auto samples = ReadClip(request->clipFile);
  if (!samples) return 0;
  Play(*samples, request->rate);
  return 0;
}
