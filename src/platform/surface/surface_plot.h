// Pixel access the drawing routines share: unpaced and clipped, so each
// routine can pace its whole work once.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/surface/surface.h"

inline bool OnSurface(int64_t x, int64_t y) {
  return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

// Writes the pixel when it is on the surface; true when it was.
inline bool Plot(int64_t x, int64_t y, int colour) {
  if (!OnSurface(x, y)) return false;
  Screen.pixel[y][x] = static_cast<uint8_t>(colour & 15);
  Screen.rowChanged[y] = true;
  return true;
}

inline constexpr int FillPatternCount = 10;

// 8 x 8 masks, one byte per row, the leftmost pixel in bit 7. A set bit takes
// the fill colour, a clear bit colour 0.
inline constexpr std::array<std::array<uint8_t, 8>, FillPatternCount> FillPatterns{{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
}};

// The colours the current fill puts in row y, indexed by x mod 8: patterns
// are aligned to the screen, not to the shape being filled.
inline std::array<uint8_t, 8> FillRowColours(int y) {
  const uint8_t bits = FillPatterns[Screen.fillPattern][y & 7];
  std::array<uint8_t, 8> colours{};
  for (int i = 0; i < 8; ++i) {
    colours[i] = ((bits >> (7 - i)) & 1) ? static_cast<uint8_t>(Screen.fillColour) : uint8_t{0};
  }
  return colours;
}

// Writes the current fill over columns left..right of row y, all on the
// surface: eight pixels at a time where the pattern's byte lines up.
inline void FillSpan(int left, int right, int y) {
  const std::array<uint8_t, 8> colours = FillRowColours(y);
  uint8_t* row = Screen.pixel[y].data();
  Screen.rowChanged[y] = true;
  int x = left;
  for (; x <= right && (x & 7) != 0; ++x) row[x] = colours[x & 7];
  for (; x + 7 <= right; x += 8) std::memcpy(row + x, colours.data(), colours.size());
  for (; x <= right; ++x) row[x] = colours[x & 7];
}
