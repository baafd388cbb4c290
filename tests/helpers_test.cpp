/*
 * Checks number-to-text conversion and the barrel's rounded offset.
 */
#include "core/helpers.h"

#include <gtest/gtest.h>

TEST(IntToText, SignedSixteenBitNumbers) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(450), "450");
  EXPECT_EQ(IntToText(-5), "-5");
  EXPECT_EQ(IntToText(-32768), "-32768");
}

TEST(BarrelOffset, PointsAlongTheAngle) {
  struct Case {
    int16_t angle;
    int dx, dy;
  } cases[] = {{0, 9, 0}, {90, 0, -7}, {180, -9, 0}, {75, 2, -7}, {115, -4, -6}};
  // At 75 degrees, 9 * cos = 2.33 and 7 * sin = 6.76 give 2 and -7; up is negative.
  for (const Case& c : cases) {
    const Offset o = BarrelOffset(c.angle, 9, 7);
    EXPECT_EQ(o.dx, c.dx) << c.angle;
    EXPECT_EQ(o.dy, c.dy) << c.angle;
  }
}
