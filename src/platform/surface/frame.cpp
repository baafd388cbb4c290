/*
 * Turns the surface's colour indices into opaque ARGB pixels, resolving the 16 entries through
 * their palette registers once per frame so that a pixel costs one lookup.
 */
#include "platform/surface/frame.h"

#include <cstddef>

std::array<Rgb, 16> FramePalette(const Surface& surface) {
  std::array<Rgb, 16> palette;
  for (size_t entry = 0; entry < palette.size(); ++entry) {
    // The mask keeps the index inside the 64 registers.
    const Levels& levels = surface.registerLevels[surface.entryRegister[entry] & 63];
    palette[entry] = {EightBitLevel(levels.red), EightBitLevel(levels.green),
                      EightBitLevel(levels.blue)};
  }
  return palette;
}

void ConvertFrame(const Surface& surface, uint32_t* pixels, int pitchBytes) {
  std::array<uint32_t, 16> argb;
  const std::array<Rgb, 16> palette = FramePalette(surface);
  for (size_t entry = 0; entry < argb.size(); ++entry) argb[entry] = ArgbOf(palette[entry]);
  auto* rowStart = reinterpret_cast<unsigned char*>(pixels);
  for (const auto& row : surface.pixel) {
    auto* out = reinterpret_cast<uint32_t*>(rowStart);
    for (int x = 0; x < ScreenWidth; ++x) out[x] = argb[row[x] & 15];
    // The pitch is in bytes and may exceed the 2560 that 640 pixels take.
    rowStart += pitchBytes;
  }
}
