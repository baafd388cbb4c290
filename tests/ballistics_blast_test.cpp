#include <gtest/gtest.h>

#include "ballistics/ballistics.h"
#include "ballistics_field_fixture.h"
#include "battlefield/battlefield.h"
#include "core/colours.h"

namespace {

class BlastTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    PlaceTank(1, 30, 200);
    PlaceTank(2, 60, 100);
  }

  // Energy player 1 loses from a blast at the given offset from its centre.
  int LossAt(void (*blast)(int16_t, int16_t), int dx, int dy) {
    Energy[1] = 100;
    blast(static_cast<int16_t>(TankX[1] + dx), static_cast<int16_t>(TankY[1] + dy));
    return 100 - Energy[1];
  }
};

TEST_F(BlastTest, ImpactDamageDependsOnHorizontalDistanceInsideTheZone) {
  struct Case {
    int dx, dy, loss;
  } cases[] = {{0, 0, 35}, {0, 5, 35}, {0, -5, 35}, {-5, 0, 10}, {5, 3, 10}, {6, 0, 0}, {3, 6, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(LossAt(ImpactBlast, c.dx, c.dy), c.loss) << c.dx << "," << c.dy;
}

TEST_F(BlastTest, DestructionDamageReachesTwentyTimesTheBlastSize) {
  struct Case {
    int dx, dy, loss;
  } cases[] = {{0, 0, 105}, {19, 0, 10}, {-19, 19, 10}, {20, 0, 0}, {0, 20, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(LossAt(DestructionBlast, c.dx, c.dy), c.loss) << c.dx << "," << c.dy;
}

TEST_F(BlastTest, BothTanksTakeDamageAndEnergyIsNotClamped) {
  PlaceTank(2, 31, 200);
  Energy[1] = 20;
  DestructionBlast(TankX[1], TankY[1]);
  EXPECT_EQ(Energy[1], 20 - 105);
  EXPECT_EQ(Energy[2], 100 - 5 * (21 - 10));
  EXPECT_FALSE(Destroyed[1]);
}

TEST_F(BlastTest, DirtShotsSkipImpactDamageButNotDestructionDamage) {
  DirtShot = true;
  EXPECT_EQ(LossAt(ImpactBlast, 0, 0), 0);
  EXPECT_EQ(LossAt(DestructionBlast, 0, 0), 105);
}

TEST_F(BlastTest, ImpactRingsAreLeftInTheirColours) {
  ImpactBlast(320, 200);
  // Ring i in 12, 2i in 14, 3i in 8, each step over the last.
  const int expected[] = {0, 12, 12, 8, 14, 0, 8, 0};
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(Screen.pixel[200][320 + r], expected[r]) << r;
}

TEST_F(BlastTest, NoBlastSizeDrawsAndDamagesNothing) {
  for (const int size : {0, -1, -32768}) {
    SCOPED_TRACE(size);
    BlastSize = static_cast<int16_t>(size);
    EXPECT_EQ(LossAt(ImpactBlast, 0, 0), 0);
    EXPECT_EQ(LossAt(DestructionBlast, 0, 0), 0);
    EXPECT_EQ(Count(0, 0, 639, 349, 0), 640 * 350);
  }
}

TEST_F(BlastTest, WrappedSizesNeverGiveEnergyNorWrapItRound) {
  BlastSize = 5000;  // 6B = 30000 but 7B wraps to -30536
  EXPECT_EQ(LossAt(ImpactBlast, 0, 0), 0);
  BlastSize = 1000;  // a loss of 35000
  EXPECT_EQ(LossAt(ImpactBlast, 0, 0), 100 + 32768);
  EXPECT_EQ(Energy[1], -32768);
}

TEST_F(BlastTest, BlastSizesWrapAs16BitProducts) {
  struct Case {
    int16_t size;
    int n;
    int16_t expected;
  } cases[] = {
      {1, 30, 30}, {1092, 30, 32760}, {1093, 30, -32746}, {16384, 2, -32768}, {-3, 7, -21}};
  for (const Case& c : cases) {
    BlastSize = c.size;
    EXPECT_EQ(BlastTimes(c.n), c.expected) << c.size << " x " << c.n;
  }
}

TEST_F(BlastTest, DiscsAreNestedOutlinesDownToRadiusOne) {
  SetColour(2);
  DrawDisc(320, 200, 6);
  EXPECT_EQ(Count(314, 195, 326, 205, 2), Count(0, 0, 639, 349, 2));
  for (int x = 314; x <= 326; ++x) EXPECT_EQ(Screen.pixel[200][x], 2) << x;
  DrawDisc(100, 100, 0);
  DrawDisc(100, 100, -5);
  EXPECT_EQ(Screen.pixel[100][100], 0);
}

// A clock whose second draw is 0, 25 or 49 drops the strike at row 300, 325
// or 349 of the column its first draw gives. With falling ground off its
// crater stays: 30 rows of outline and rings at 0.775 times the width, cut to
// 23, reach up from there and no further.
TEST_F(BlastTest, TheStrikeFallsFromRow300To349) {
  struct Case {
    int draw, row;
  } cases[] = {{0, 300}, {25, 325}, {49, 349}};
  SettingValue[GroundCollapse] = 0;
  SettingValue[TanksFall] = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "draw " << c.draw);
    Paint(0, 21, 639, 349, Colour::Sky);
    GroundFrom(200);
    int64_t ms = backend.nowMs;
    int x = 0;
    for (;; ms += 10) {
      backend.nowMs = ms - 1;
      SeedRandom();
      x = RandomBelow(639);
      if (RandomBelow(50) == c.draw && x > 40 && x < 600) break;
    }
    backend.nowMs = ms - 1;
    SeedRandom();
    StrikeAtRandom();
    EXPECT_NE(Screen.pixel[c.row - 23][x], Colour::Ground) << x;
    EXPECT_EQ(Screen.pixel[c.row - 24][x], Colour::Ground) << x;
  }
}

TEST_F(BlastTest, TheStrikeNeverFallsOnTheLastColumn) {
  // With no blast size the strike's collapse packs its own column only: a
  // loose pixel there drops to the floor.
  BlastSize = 0;
  SettingValue[TanksFall] = 0;
  HighestGround = 250;
  int struck = 0;
  for (int i = 0; i < 300; ++i) {
    Paint(0, 21, 639, 349, 0);
    Paint(1, 250, 639, 250, 2);
    StrikeAtRandom();
    EXPECT_EQ(Screen.pixel[250][639], 2);
    struck += Count(1, 250, 638, 250, 2) == 637;
  }
  EXPECT_GT(struck, 250);
}

}  // namespace
