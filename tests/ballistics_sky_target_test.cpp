#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ballistics/ballistics.h"
#include "ballistics_field_fixture.h"
#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/screen.h"

namespace {

class SkyTargetTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    SettingValue[DigitalSound] = 1;
    TargetX = 320;
    TargetY = 60;
    DrawSkyTarget();
  }

  static void DrawFrame() {
    Paint(0, 20, 0, 349, 7);
    Paint(639, 20, 639, 349, 7);
    Paint(0, 349, 639, 349, 7);
  }

  std::vector<std::string> Clips() const {
    std::vector<std::string> clips;
    for (const auto* run : backend.Runs()) clips.push_back(run->args.back());
    return clips;
  }
};

TEST_F(SkyTargetTest, TheLastHitDropsTheTargetOntoTheGround) {
  GroundFrom(250);
  TargetHits = 1;
  DirtShot = true;
  HitSkyTarget();
  EXPECT_EQ(TargetHits, 0);
  EXPECT_FALSE(DirtShot);
  // In steps of 4 until the ground lies 16 rows under the centre.
  EXPECT_EQ(TargetY, 236);
  EXPECT_EQ(Clips(), (std::vector<std::string>{"glass.sou", "kaboom.sou"}));
  EXPECT_EQ(Count(0, 21, 639, 200, 5), 0);
  // The crater of radius 30 has been dug and the ground collapsed into it.
  EXPECT_EQ(Screen.pixel[250][320], 0);
  EXPECT_EQ(Screen.pixel[337][320], 2);
}

TEST_F(SkyTargetTest, ATargetWithGroundUnderItExplodesWhereItIs) {
  GroundFrom(76);
  TargetHits = 1;
  HitSkyTarget();
  EXPECT_EQ(TargetY, 60);
}

TEST_F(SkyTargetTest, ATargetWithNoGroundFallsToTheBottomBar) {
  TargetHits = 1;
  HitSkyTarget();
  EXPECT_EQ(TargetY, 340);
}

TEST_F(SkyTargetTest, StrengthThreeFiresBackTwiceThenFalls) {
  GroundFrom(250);
  DrawFrame();
  TargetHits = 3;
  FlightSteps = 1234;
  HitSkyTarget();
  EXPECT_EQ(TargetHits, 2);
  EXPECT_EQ(TargetY, 60);
  EXPECT_EQ(Clips().front(), "woo.sou");
  EXPECT_GT(Count(309, 54, 333, 61, 8), 10);  // the face "o o"
  DrawSkyTarget();
  HitSkyTarget();
  EXPECT_EQ(TargetHits, 1);
  DrawSkyTarget();
  HitSkyTarget();
  EXPECT_EQ(TargetHits, 0);
  EXPECT_GT(TargetY, 60);
  const std::vector<std::string> clips = Clips();
  EXPECT_EQ(std::count(clips.begin(), clips.end(), "woo.sou"), 2);
  EXPECT_EQ(std::count(clips.begin(), clips.end(), "glass.sou"), 1);
  EXPECT_EQ(FlightSteps, 1234);
}

TEST_F(SkyTargetTest, ReturnShotsBlastTheGroundAndEraseTheirTrails) {
  GroundFrom(250);
  DrawFrame();
  TargetHits = 2;
  HitSkyTarget();
  const std::vector<std::string> clips = Clips();
  EXPECT_EQ(std::count(clips.begin(), clips.end(), "bang.sou"), 5);
  // The erasing passes leave no yellow between the target and the ground.
  EXPECT_EQ(Count(1, 75, 638, 230, 14), 0);
  // Energy read-outs show that the tanks were settled at the end.
  EXPECT_NE(Screen.pixel[4][145], 0);
}

TEST_F(SkyTargetTest, AReturnShotOnATankEndsTheReaction) {
  Paint(1, 200, 638, 210, 4);
  TargetHits = 2;
  HitSkyTarget();
  EXPECT_TRUE(Destroyed[1]);
  EXPECT_FALSE(Destroyed[2]);
  const std::vector<std::string> clips = Clips();
  EXPECT_EQ(clips, (std::vector<std::string>{"woo.sou", "kaboom.sou"}));
  // The trail stays and nothing settles the tanks.
  EXPECT_GT(Count(1, 75, 638, 170, 14), 20);
  EXPECT_EQ(Screen.pixel[4][145], 0);
}

// A clock whose first draw is 0, 50 or 99 fires the return shot at 40, 90 or
// 139 degrees: 3 (sin t, -cos t) a step from the target's centre, t = (a / 2
// + 45) / 90 * pi. It ends on a tank's colour far below, so the trail stays.
TEST_F(SkyTargetTest, ReturnShotsLeaveAtAnglesFrom40To139) {
  struct Point {
    int x, y;
  };
  struct Case {
    int draw;
    Point near, far;  // two points of its trail
  } cases[] = {
      {0, {412, 137}, {504, 214}},
      {50, {320, 180}, {320, 210}},
      {99, {229, 139}, {139, 217}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "draw " << c.draw);
    Paint(1, 21, 638, 337, Colour::Sky);
    DrawSkyTarget();
    Paint(1, 300, 638, 310, TankColor[1]);
    int64_t ms = backend.nowMs;
    for (;; ms += 10) {
      backend.nowMs = ms - 1;
      SeedRandom();
      if (RandomBelow(100) == c.draw) break;
    }
    backend.nowMs = ms - 1;
    SeedRandom();
    Destroyed[1] = false;
    int16_t lastRow = TargetY;
    EXPECT_TRUE(ReturnShot(lastRow));
    EXPECT_TRUE(Destroyed[1]);
    EXPECT_EQ(Screen.pixel[c.near.y][c.near.x], Colour::Highlight);
    EXPECT_EQ(Screen.pixel[c.far.y][c.far.x], Colour::Highlight);
  }
}

TEST_F(SkyTargetTest, AReturnShotOnTheFrameMakesNoBlastButTheGroundStillSettles) {
  DrawFrame();
  int16_t lastRow = TargetY;
  for (int shot = 0; shot < 20; ++shot) {
    SCOPED_TRACE(shot);
    Paint(1, 21, 638, 348, 0);
    DrawSkyTarget();
    EXPECT_FALSE(ReturnShot(lastRow));
    EXPECT_TRUE(backend.Runs().empty());
    EXPECT_EQ(Count(1, 21, 638, 336, 12), 0);
    // The collapse put the floor row back.
    EXPECT_EQ(Count(1, 337, 638, 337, 2), 638);
    EXPECT_EQ(Count(0, 20, 0, 349, 7), 330);
  }
}

TEST_F(SkyTargetTest, AReturnShotOffTheSurfaceEndsThere) {
  // No frame and no floor: every shell leaves through the bottom edge.
  SettingValue[GroundCollapse] = 0;
  TargetHits = 2;
  HitSkyTarget();
  EXPECT_EQ(Count(1, 75, 638, 349, 14), 0);
  EXPECT_EQ(TargetHits, 1);
}

}  // namespace
