// The surface as the monitor shows it: colour indices through the palette in
// effect. The window, the page and every PNG frame take their pictures from
// here.
#pragma once

#include <array>
#include <cstdint>

#include "platform/surface/surface.h"

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
};

// A 6-bit level (only its low six bits count) as an 8-bit intensity, rounded.
constexpr uint8_t EightBitLevel(int level) {
  return static_cast<uint8_t>(((level & 63) * 255 + 31) / 63);
}

// The colour as a 0xAARRGGBB pixel, opaque.
constexpr uint32_t ArgbOf(const Rgb& colour) {
  return 0xFF000000u | uint32_t{colour.red} << 16 | uint32_t{colour.green} << 8 | colour.blue;
}

// The colour each of the 16 entries shows now.
std::array<Rgb, 16> FramePalette(const Surface& surface);

// Fills a 640 x 350 picture of 0xAARRGGBB pixels, rows pitchBytes apart.
void ConvertFrame(const Surface& surface, uint32_t* pixels, int pitchBytes);
