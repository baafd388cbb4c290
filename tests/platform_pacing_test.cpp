/*
 * Drives a Pacer with made-up wall times in microseconds, so no test has to wait or sleep.
 */
#include <gtest/gtest.h>

#include "platform/pacing/pacing.h"

TEST(PlatformPacing, AGameRunningAFrameAheadIsToldToSleep) {
  Pacer pacer;
  const int64_t wall = 10'000'000;
  // A fresh pacer starts MaxDebtUs behind the wall, so this leaves it exactly one frame ahead;
  // only a lead beyond that returns true.
  EXPECT_FALSE(pacer.Advance(Pacer::MaxDebtUs + Pacer::FrameUs, wall));
  EXPECT_EQ(pacer.AheadOf(wall), Pacer::FrameUs);
  EXPECT_TRUE(pacer.Advance(1, wall));
  EXPECT_EQ(pacer.Now(wall), wall + Pacer::FrameUs + 1);
}

TEST(PlatformPacing, AGameFallenBehindIsNotRushedToCatchUp) {
  Pacer pacer;
  pacer.Advance(5'000, 1'000'000);
  const int64_t later = 60'000'000;
  EXPECT_EQ(pacer.Now(later), later - Pacer::MaxDebtUs);
  EXPECT_FALSE(pacer.Advance(Pacer::MaxDebtUs, later));
  EXPECT_EQ(pacer.AheadOf(later), 0);
}

TEST(PlatformPacing, TheGameClockNeverGoesBack) {
  Pacer pacer;
  const int64_t ahead = pacer.Now(1'000'000) + 50'000;
  pacer.Advance(50'000, 1'000'000);
  EXPECT_EQ(pacer.Now(900'000), ahead);
}
