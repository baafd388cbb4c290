// remac.exe, the clip player the game runs for every digital sound:
//   remac.exe -S<variant> -@ <name>.sou
// plays the clip at variant x 11025 / 2 samples a second and ends when it has
// played. It never complains: a missing or broken clip, bad arguments or no
// audio device all end it at once, silently, with exit code 0, so the game
// simply goes on without the sound.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound_clip.h"

namespace {

constexpr int DeviceRate = 44100;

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
  const std::vector<uint8_t> converted = Convert(samples, rate, device);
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
  const auto request =
      ParseClipArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (!request) return 0;
  const auto samples = ReadClip(request->clipFile);
  if (!samples) return 0;
  Play(*samples, request->rate);
  return 0;
}
