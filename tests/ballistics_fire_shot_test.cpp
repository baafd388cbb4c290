#include <gtest/gtest.h>

#include <string>

#include "ballistics/ballistics.h"
#include "ballistics_field_fixture.h"
#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/screen.h"

namespace {

// Player 1 drops a shell straight down from (320, 150) onto ground at row 200.
class FireShotTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    SettingValue[DigitalSound] = 1;
    GroundFrom(200);
    PlaceTank(1, 10, 195);
    PlaceTank(2, 55, 195);
    HighestGround = 200;
    Power[1] = 0;
    Angle[1] = 90;
    SetColour(8);
  }

  void Fire() { FireShot(1, 320, 150); }

  static int ColumnTop(int x) {
    for (int y = 21; y <= 337; ++y)
      if (Screen.pixel[y][x] == 2) return y;
    return 338;
  }

  int Clips(const std::string& name) const {
    int n = 0;
    for (const auto* run : backend.Runs()) n += run->args.back() == name;
    return n;
  }
};

TEST_F(FireShotTest, AGroundHitDigsACraterThatTheGroundFillsFromAbove) {
  Fire();
  EXPECT_EQ(Clips("bang.sou"), 1);
  // The crater lowered the columns under it; the ground is solid again.
  EXPECT_GT(ColumnTop(320), 200);
  EXPECT_EQ(ColumnTop(330), 200);
  for (int x = 312; x <= 328; ++x)
    EXPECT_EQ(Count(x, ColumnTop(x), x, 337, 2), 338 - ColumnTop(x)) << x;
  // No trail is left, and the tanks were settled and their read-outs drawn.
  EXPECT_EQ(Count(320, 150, 320, 190, 12), 0);
  EXPECT_EQ(Screen.pixel[195][105], 4);
  EXPECT_EQ(Screen.pixel[4][145], 7);
}

// With falling ground off the crater stays as dug. The erasing flight runs on
// through the blast rings to the first ground pixel left between them, row
// 205; the crater there reaches 6B columns to either side and, its outline
// 0.775 times as tall as wide, 6B * 0.775 rows down, cut to whole pixels.
TEST_F(FireShotTest, TheCraterHasARadiusOfSixTimesTheBlastSize) {
  struct Case {
    int16_t blastSize;
    int halfWidth, depth;
  } cases[] = {{1, 6, 4}, {2, 12, 9}, {3, 18, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "blast size " << c.blastSize);
    SetUp();
    SettingValue[GroundCollapse] = 0;
    BlastSize = c.blastSize;
    Fire();
    const int w = c.halfWidth;
    EXPECT_EQ(Count(320 - w, 205, 320 + w, 205, Colour::Sky), 2 * w + 1);
    EXPECT_EQ(Screen.pixel[205][320 - w - 1], Colour::Ground);
    EXPECT_EQ(Screen.pixel[205][320 + w + 1], Colour::Ground);
    EXPECT_EQ(Screen.pixel[205 + c.depth][320], Colour::Sky);
    EXPECT_EQ(Screen.pixel[205 + c.depth + 1][320], Colour::Ground);
  }
}

TEST_F(FireShotTest, TheReadOutShowsTheFinalAimInTheCurrentColour) {
  Fire();
  EXPECT_GT(Count(61, 1, 85, 8, 8), 5);    // "90"
  EXPECT_GT(Count(61, 10, 85, 17, 8), 3);  // "0"
}

TEST_F(FireShotTest, ADirectHitDestroysTheTankAndLeavesTheTrail) {
  for (int p : {1, 2}) {
    SCOPED_TRACE(p);
    SetUp();
    PlaceTank(p, 32, 195);
    DrawTank(p);
    Fire();
    EXPECT_TRUE(Destroyed[p]);
    EXPECT_FALSE(Destroyed[3 - p]);
    EXPECT_GT(Count(320, 150, 320, 186, 12), 15);
    EXPECT_EQ(Screen.pixel[4][145], 0);  // no settling
    EXPECT_EQ(Clips("bang.sou"), 0);
  }
}

TEST_F(FireShotTest, NoBlastSizeDigsNothingAndDealsNoDamage) {
  BlastSize = 0;
  PlaceTank(1, 32, 195);
  Fire();
  EXPECT_EQ(Count(300, 203, 340, 337, 0), 0);
  EXPECT_EQ(Energy[1], 100);
}

TEST_F(FireShotTest, DirtPilesUpAndBoreDigsDown) {
  DirtShot = true;
  Fire();
  // The erasing flight ran on through the blast rings to row 205.
  EXPECT_EQ(HighestGround, 195);
  EXPECT_LT(ColumnTop(320), 200);
  EXPECT_EQ(Count(320, ColumnTop(320), 320, 337, 2), 338 - ColumnTop(320));
  EXPECT_EQ(Clips("bang.sou"), 1);

  SetUp();
  DirtShot = BoreShot = true;
  Fire();
  EXPECT_GT(ColumnTop(320), 205);
  EXPECT_EQ(HighestGround, 195);
}

TEST_F(FireShotTest, DirtAndBoreShotsDealNoImpactDamage) {
  PlaceTank(1, 32, 195);
  DirtShot = true;
  Fire();
  EXPECT_EQ(Energy[1], 100);
}

TEST_F(FireShotTest, AHitOnTheSkyTargetLeavesNothingDugAndItsPixelBlack) {
  TargetX = 320;
  TargetY = 120;
  TargetHits = 5;
  DrawSkyTarget();
  DirtShot = true;
  FireShot(1, 320, 90);
  EXPECT_EQ(TargetHits, 4);
  EXPECT_EQ(Clips("woo.sou"), 1);
  EXPECT_FALSE(DirtShot);
  // The shell stopped on the target's top row of body: it is black now.
  EXPECT_EQ(Screen.pixel[110][320], 0);
  EXPECT_EQ(Count(320, 91, 320, 108, 12), 0);
}

TEST_F(FireShotTest, AShellFallingThroughTheFloorEndsTheShotQuietly) {
  Paint(310, 200, 330, 337, 0);
  Fire();
  EXPECT_EQ(Clips("bang.sou"), 0);
  EXPECT_EQ(ColumnTop(300), 200);
  EXPECT_EQ(Count(1, 21, 638, 349, 12), 0);
  EXPECT_EQ(Screen.pixel[4][145], 7);
}

TEST_F(FireShotTest, AStrikeReplacesTheShot) {
  StrikeShot = true;
  Fire();
  EXPECT_EQ(Clips("kaboom.sou"), 2);
  EXPECT_EQ(Clips("bang.sou"), 0);
  EXPECT_EQ(Count(56, 1, 85, 18, 7), 0);  // the read-out is not redrawn
}

}  // namespace
