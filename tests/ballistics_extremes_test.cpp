#include <gtest/gtest.h>

#include <random>

#include "ballistics/ballistics.h"
#include "ballistics_field_fixture.h"
#include "battlefield/battlefield.h"
#include "core/helpers.h"

namespace {

using ExtremesTest = FieldTest;

// Every setting the file can hold must end every shot: a hang here shows as
// a test that never returns.
TEST_F(ExtremesTest, RandomShotsOverExtremeFieldsAllEnd) {
  constexpr int16_t extremes[] = {-32768, -1000, -1, 0, 1, 2, 5, 40, 1000, 32767};
  constexpr int16_t blastSizes[] = {-32768, -5, -1, 0, 1, 3, 9, 40, 16384, 32767};
  std::mt19937 pick(1234);
  const auto any = [&pick](const auto& values) { return values[pick() % std::size(values)]; };
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    backend.nowMs += 10'000;
    SettingValue[GroundRoughness] = any(extremes);
    SettingValue[MaxWind] = any(extremes);
    SettingValue[PatternedGround] = static_cast<int16_t>(pick() % 2);
    SettingValue[CeilingBounce] = static_cast<int16_t>(pick() % 2);
    SettingValue[GroundCollapse] = static_cast<int16_t>(pick() % 2);
    SettingValue[TanksFall] = static_cast<int16_t>(pick() % 2);
    TargetHits = any(extremes);
    BlastSize = any(blastSizes);
    for (int p = 1; p <= 2; ++p) {
      Energy[p] = 100;
      Destroyed[p] = false;
    }
    GenerateBattlefield();
    SettleTanks();
    for (int turn = 0; turn < 4 && !Destroyed[1] && !Destroyed[2]; ++turn) {
      const int p = 1 + turn % 2;
      Power[p] = static_cast<int16_t>(pick() % 1000);
      Angle[p] = static_cast<int16_t>(pick() % 181);
      DirtShot = pick() % 4 == 0;
      BoreShot = DirtShot && pick() % 2 == 0;
      StrikeShot = pick() % 8 == 0;
      const Offset muzzle = BarrelOffset(Angle[p], 9, 7);
      FireShot(p, static_cast<int16_t>(TankX[p] + muzzle.dx),
               static_cast<int16_t>(TankY[p] + muzzle.dy));
      ASSERT_GE(TankY[p], -32768);
    }
  }
}

// 30B = 32760: the largest crater a 16-bit size gives, 32760 outlines.
TEST_F(ExtremesTest, TheLargestStrikeCraterEnds) {
  GroundFrom(200);
  BlastSize = 1092;
  StrikeAtRandom();
  // Only specks between the outlines are left, and x + 30B wraps negative, so
  // the collapse range is empty and they stay where they are.
  EXPECT_LT(Count(1, 200, 638, 336, 2), 5000);
}

}  // namespace
