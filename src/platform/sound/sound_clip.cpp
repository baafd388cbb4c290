#include "platform/sound/sound_clip.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files/file_handle.h"

namespace {

constexpr char ClipMagic[4] = {'S', 'O', 'U', '1'};
constexpr long MaxClipBytes = 1024 * 1024;
// Variant 2 plays a clip at its natural rate; each step of the digit adds half of it.
constexpr int HalfNaturalRate = 11025;

}  // namespace

std::optional<ClipRequest> ParseClipArguments(const std::vector<std::string>& args) {
  if (args.size() != 3) return std::nullopt;
  const std::string& speed = args[0];
  if (speed.size() != 3 || speed[0] != '-' || speed[1] != 'S' || speed[2] < '1' || speed[2] > '9') {
    return std::nullopt;
  }
  if (args[1] != "-@" || args[2].empty()) return std::nullopt;
  return ClipRequest{(speed[2] - '0') * HalfNaturalRate / 2, args[2]};
}

std::optional<std::vector<uint8_t>> ReadClip(const std::string& fileName) {
  // Only a plain file can be a clip: opening a named pipe would wait for a
  // writer, and the game, which waits for the player, with it.
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return std::nullopt;
  File file(std::fopen(fileName.c_str(), "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
  const long size = std::ftell(file.get());
  if (size <= static_cast<long>(sizeof ClipMagic) || size > MaxClipBytes) return std::nullopt;
  std::rewind(file.get());
  char magic[sizeof ClipMagic];
  if (std::fread(magic, 1, sizeof magic, file.get()) != sizeof magic ||
      std::memcmp(magic, ClipMagic, sizeof magic) != 0) {
    return std::nullopt;
  }
  std::vector<uint8_t> samples(static_cast<size_t>(size) - sizeof ClipMagic);
  if (std::fread(samples.data(), 1, samples.size(), file.get()) != samples.size()) {
    return std::nullopt;
  }
  return samples;
}
