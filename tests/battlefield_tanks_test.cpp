/*
 * Puts tanks on prepared ground, calls SettleTanks or MoveTank, and reads back position, energy,
 * flags and pixels. SettleTanks lets a tank fall at a cost in energy, then blows up a tank whose
 * energy is gone, player 1 before player 2, so the first blast can bring on the second. MoveTank
 * shifts a tank by columns, sets it on the ground found there and spends the turn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ballistics_field_fixture.h"
#include "battlefield/battlefield.h"
#include "core/screen.h"

namespace {

class TankTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    SettingValue[DigitalSound] = 1;
  }

  int Blasts() const {
    int n = 0;
    // A blast is known by its sound clip, the last argument of the command run, so the count needs
    // DigitalSound switched on in SetUp.
    for (const auto* run : backend.Runs()) n += run->args.back() == "kaboom.sou";
    return n;
  }
};

TEST_F(TankTest, ATankOnFreshGroundDoesNotFall) {
  GroundFrom(255);
  SettleTanks();
  EXPECT_EQ(TankY[1], 250);
  EXPECT_EQ(Energy[1], 100);
  EXPECT_EQ(Screen.pixel[250][105], 4);
  EXPECT_EQ(Screen.pixel[250][115], 15);
  EXPECT_EQ(Screen.pixel[250][505], 1);
}

TEST_F(TankTest, AFallCostsOnePointPerRow) {
  // The tank drops from row 250 to 271, which is 21 rows, and 100 - 21 leaves 79.
  GroundFrom(280);
  SettleTanks();
  EXPECT_EQ(TankY[1], 271);
  EXPECT_EQ(Energy[1], 79);
  EXPECT_EQ(Screen.pixel[271][105], 4);
  EXPECT_EQ(Count(95, 240, 115, 263, 4) + Count(95, 240, 115, 263, 15), 0);
}

TEST_F(TankTest, TanksFallOnlyWhenFallingIsOne) {
  for (const int setting : {0, 1, 2, -1}) {
    SCOPED_TRACE(setting);
    SetUp();
    SettingValue[TanksFall] = static_cast<int16_t>(setting);
    GroundFrom(280);
    SettleTanks();
    EXPECT_EQ(TankY[1], setting == 1 ? 271 : 250);
    EXPECT_EQ(Energy[1], setting == 1 ? 79 : 100);
  }
}

TEST_F(TankTest, ATankWithNoGroundAtAllRestsAtTheBottom) {
  SettleTanks();
  EXPECT_EQ(TankY[1], 328);
  EXPECT_EQ(Energy[1], 100 - 78);
  EXPECT_EQ(Screen.pixel[335][105], 15);
}

TEST_F(TankTest, EnergyRunOutDestroysTheTankAndBlastsAgainAtEverySettling) {
  GroundFrom(280);
  // Less than the 21 points the fall costs; the energy stops at 0 and does not go negative.
  Energy[1] = 10;
  SettleTanks();
  EXPECT_TRUE(Destroyed[1]);
  EXPECT_EQ(Energy[1], 0);
  EXPECT_EQ(Blasts(), 1);
  SettleTanks();
  EXPECT_EQ(Blasts(), 2);
}

TEST_F(TankTest, ATankDestroyedByAHitIsNeitherDrawnNorBlasted) {
  GroundFrom(255);
  // Energy stays at 100 here: the blast depends on energy having run out, not on this flag, which
  // just keeps the tank from being drawn.
  Destroyed[1] = true;
  SettleTanks();
  EXPECT_EQ(Blasts(), 0);
  EXPECT_EQ(Screen.pixel[250][105], 0);
  EXPECT_EQ(Energy[1], 100);
}

TEST_F(TankTest, PlayerOnesBlastReachesPlayerTwoBeforeItsTest) {
  GroundFrom(255);
  // Column 11 is x 115, ten pixels from player 1 at 105; that is the 10 in the sum below.
  PlaceTank(2, 11, 250);
  Energy[1] = 0;
  Energy[2] = 50;
  SettleTanks();
  // 50 - 5 * (21 - 10) leaves 0, and player 2 goes up too.
  EXPECT_TRUE(Destroyed[2]);
  EXPECT_EQ(Blasts(), 2);
}

TEST_F(TankTest, EnergyReadOutTurnsYellowBelowForty) {
  GroundFrom(255);
  Energy[1] = 40;
  Energy[2] = 39;
  SettleTanks();
  EXPECT_EQ(Screen.pixel[4][145], 7);
  EXPECT_EQ(Screen.pixel[14][243], 7);
  EXPECT_EQ(Screen.pixel[4][395], 14);
  EXPECT_EQ(Screen.pixel[14][493], 14);
  EXPECT_EQ(Screen.pixel[4][244], 0);
  EXPECT_GT(Count(150, 6, 240, 13, 0), 30);  // "Status 40%" in black
}

TEST_F(TankTest, MovingSetsTheTankDownTwoColumnsAway) {
  GroundFrom(255);
  // A raised block under the new place: two columns on from x 105 is 125, and the tank stands 5
  // rows above row 230, at 225.
  Paint(120, 230, 130, 254, 2);
  HighestGround = 230;
  DrawTank(1);
  MoveTank(1, 2);
  EXPECT_TRUE(TurnSpent);
  EXPECT_EQ(LastKey, 13);
  EXPECT_EQ(TankColumn[1], 12);
  EXPECT_EQ(TankX[1], 125);
  EXPECT_EQ(TankY[1], 225);
  EXPECT_EQ(Count(90, 240, 119, 262, 4) + Count(90, 240, 119, 262, 15), 0);
  EXPECT_EQ(Energy[1], 100);
}

TEST_F(TankTest, MovingWithNoGroundAtTheNewColumnLandsAtRow327) {
  // With the collapse off the floor row is not restored either, so the new column stays without
  // ground.
  SettingValue[GroundCollapse] = 0;
  MoveTank(1, -2);
  EXPECT_EQ(TankX[1], 85);
  EXPECT_EQ(TankY[1], 327);
}

// Into a hole down to the floor: ground only in rows 336 and 337.
TEST_F(TankTest, MovingIntoAHoleDownToTheFloorKeepsTheBottomBarWhole) {
  GroundFrom(255);
  Paint(115, 255, 135, 335, 0);
  HighestGround = 255;
  DrawTank(1);
  MoveTank(1, 2);
  // Five rows above the ground at 336 would be 331, but 328 is the lowest row a tank rests at.
  // Settling afterwards must find nothing left to fall, or the move would cost energy.
  EXPECT_EQ(TankY[1], 328);
  SettleTanks();
  EXPECT_EQ(TankY[1], 328);
  EXPECT_EQ(Energy[1], 100);
  EXPECT_EQ(Screen.pixel[335][125], 15);
  EXPECT_EQ(Count(1, 338, 639, 338, 8), 639);
  EXPECT_EQ(Count(1, 338, 638, 349, 4) + Count(1, 338, 638, 349, 15), 0);
}

TEST_F(TankTest, MovingRefusedOnlyWhenSwitchedOff) {
  for (const int setting : {0, 1, 2, -1}) {
    SCOPED_TRACE(setting);
    SetUp();
    SettingValue[TankMoving] = static_cast<int16_t>(setting);
    backend.events.clear();
    MoveTank(1, 2);
    EXPECT_EQ(backend.Beeps(), setting == 0 ? 1 : 0);
    EXPECT_EQ(TankColumn[1], setting == 0 ? 10 : 12);
    EXPECT_EQ(TurnSpent, setting != 0);
  }
}

}  // namespace
