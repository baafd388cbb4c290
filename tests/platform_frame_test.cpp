/*
 * Checks how palette levels and colour indices become 32-bit pixels, by drawing on the screen
 * surface and converting it into a buffer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/surface/frame.h"

// A level is scaled by 255/63 and rounded: 19 gives 76.9, so 77. Only the low six bits count, so
// 95 acts as 31.
TEST(PlatformFrame, SixBitLevelsBecomeRoundedEightBitOnes) {
  const int cases[][2] = {{0, 0},    {1, 4},    {10, 40},  {19, 77},  {21, 85},
                          {31, 125}, {42, 170}, {62, 251}, {63, 255}, {95, 125}};
  for (const auto& [level, expected] : cases) EXPECT_EQ(EightBitLevel(level), expected) << level;
}

TEST(PlatformFrame, ConvertsIndicesThroughThePaletteInEffect) {
  OpenScreen(4, 1);
  SetPaletteLevels(0, 11, 11, 11);
  MapPaletteEntry(6, 6);
  WritePixel(0, 0, 4);
  WritePixel(639, 349, 6);
  WritePixel(1, 0, 14);

  // Rows wider than the picture, as a texture may give them.
  constexpr int Pitch = (ScreenWidth + 16) * 4;
  constexpr uint32_t Untouched = 0x12345678;
  std::vector<uint32_t> pixels(Pitch / 4 * ScreenHeight, Untouched);
  ConvertFrame(Screen, pixels.data(), Pitch);
  const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * (Pitch / 4) + x]; };
  EXPECT_EQ(at(0, 0), 0xFFAA0000u);
  EXPECT_EQ(at(1, 0), 0xFFFFFF55u);
  // Level 11 gives 44.5, rounded to 45, which is 0x2D.
  EXPECT_EQ(at(2, 0), 0xFF2D2D2Du);
  EXPECT_EQ(at(639, 349), 0xFFAAAA00u);
  // The padding right of the picture must keep its filler.
  EXPECT_EQ(at(640, 0), Untouched);
  EXPECT_EQ(at(655, 349), Untouched);
}
