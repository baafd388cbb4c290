/*
 * Generates battlefields under chosen settings and checks what is left behind: the heights in
 * TerrainY, the beds and positions of the tanks, the target, the wind and the painted screen. The
 * random series is seeded from the clock, so Generate moves the clock on before it builds a field.
 * One test goes the other way and repeats the draws itself to predict a field, which ties it to
 * the order stars, ground line, tank beds. TerrainY has 65 entries, ten pixels apart, so entry i
 * belongs to screen column 10 * i.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ballistics_field_fixture.h"
#include "battlefield/battlefield.h"

namespace {

class GenerateTest : public FieldTest {
 protected:
  // A new clock reading, so a new seed, for every field.
  void Generate() {
    backend.nowMs += 10'000;
    GenerateBattlefield();
  }

  // The topmost ground row among the play rows 21 to 337, or -1 when the column has no ground,
  // which fails the range checks in the tests.
  static int GroundTop(int x) {
    for (int y = 21; y <= 337; ++y)
      if (Screen.pixel[y][x] == 2) return y;
    return -1;
  }

  // Lit columns of the 8 x 8 cell where the wind mark goes.
  static std::pair<int, int> MarkEdges() {
    int first = 0, last = 0;
    // Heights of the first and the last lit column. A mark pointing left begins with its one-pixel
    // point, so first is less than last; pointing right it is the reverse, and {0, 0} means no
    // mark at all.
    for (int x = 328; x < 336; ++x) {
      const int lit = Count(x, 6, x, 13, 14);
      if (lit > 0 && first == 0) first = lit;
      if (lit > 0) last = lit;
    }
    return {first, last};
  }
};

TEST_F(GenerateTest, RoughnessZeroOrOneGivesOneLevelLine) {
  // With roughness 1 a step is RandomBelow(1) - 1 / 2, which is 0, so the line keeps its starting
  // height from 200 to 249.
  for (const int roughness : {0, 1}) {
    SettingValue[GroundRoughness] = static_cast<int16_t>(roughness);
    Generate();
    for (int i = 1; i <= 64; ++i) EXPECT_EQ(TerrainY[i], TerrainY[0]) << i;
    EXPECT_GE(TerrainY[0], 200);
    EXPECT_LE(TerrainY[0], 249);
    EXPECT_EQ(HighestGround, TerrainY[0]);
    for (int x = 1; x <= 638; ++x) ASSERT_EQ(GroundTop(x), TerrainY[0]) << x;
  }
}

TEST_F(GenerateTest, StepsOutsideTheBandAreDroppedNotClamped) {
  // At roughness 1000 steps run from -500 to 499, and from a height inside the band just 151 of
  // those 1000 stay inside it. A dropped step repeats the height before it, so about 54 of the 64
  // entries equal their neighbour, well over the 40 asked for.
  for (const int roughness : {1000, 32767, -32768, -40}) {
    SCOPED_TRACE(roughness);
    SettingValue[GroundRoughness] = static_cast<int16_t>(roughness);
    Generate();
    int level = 0;
    for (int i = 0; i <= 64; ++i) {
      EXPECT_GE(TerrainY[i], 150);
      EXPECT_LE(TerrainY[i], 300);
      if (i > 0) level += TerrainY[i] == TerrainY[i - 1];
    }
    EXPECT_GT(level, 40);
    // The minimum starts at entry 1 because HighestGround leaves out entry 0, which lies on the
    // left frame column.
    EXPECT_EQ(HighestGround, *std::min_element(TerrainY.begin() + 1, TerrainY.end()));
  }
}

// A clock whose walk, drawn after the stars in the order of the rules, steps
// exactly onto the band's edge at a column no tank bed levels over; the
// field generated from it keeps that step.
TEST_F(GenerateTest, StepsOntoTheBandsEdgesAreKept) {
  struct Case {
    int16_t roughness, edge;
  } cases[] = {{9, 150}, {9, 300}, {40, 150}, {40, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "roughness " << c.roughness << ", edge " << c.edge);
    SettingValue[GroundRoughness] = c.roughness;
    int64_t ms = backend.nowMs;
    int column = 0;
    for (int tries = 0; column == 0 && tries < 1'000'000; ++tries) {
      ms += 10;
      backend.nowMs = ms - 1;
      SeedRandom();
      // The values are thrown away; the two draws per star just bring the series to the point
      // where the ground line begins.
      for (int star = 0; star < 100; ++star) {
        RandomBelow(640);
        RandomBelow(329);
      }
      int y = RandomBelow(50) + 200;
      int onEdge = 0;
      for (int i = 1; i <= 64; ++i) {
        // Roughness 9 gives steps from -4 to 4, roughness 40 from -20 to 19. Both limits belong to
        // the band: from 153 a step of -3 lands on 150 and is kept.
        const int next = y + RandomBelow(c.roughness) - c.roughness / 2;
        if (next >= 150 && next <= 300) y = next;
        // Column 64 lies past the screen's edge.
        if (y == c.edge && onEdge == 0 && i < 64) onEdge = i;
      }
      // The beds fall in columns 1 to 20 and 43 to 62. A bed levels the entries from one before
      // the tank's column to two after it, so a step onto the edge in there would be overwritten,
      // and the search goes on to another clock reading.
      const int bed1 = RandomBelow(20) + 1, bed2 = 62 - RandomBelow(20);
      const auto bedded = [&](int bed) { return onEdge >= bed - 1 && onEdge <= bed + 2; };
      if (onEdge > 0 && !bedded(bed1) && !bedded(bed2)) column = onEdge;
    }
    ASSERT_GT(column, 0);
    // The same reading as in the search that succeeded, so GenerateBattlefield draws the same
    // series that was just followed.
    backend.nowMs = ms - 1;
    GenerateBattlefield();
    EXPECT_EQ(TerrainY[column], c.edge) << column;
    EXPECT_EQ(GroundTop(10 * column), c.edge) << column;
    // Row 150 is the highest the ground can reach, so touching it settles HighestGround; touching
    // 300 says nothing about the highest point.
    if (c.edge == 150) {
      EXPECT_EQ(HighestGround, 150);
    }
  }
}

TEST_F(GenerateTest, GroundIsSolidFromTheLineToTheFloorAndTanksStandLevel) {
  for (int round = 0; round < 10; ++round) {
    Generate();
    for (int x = 1; x <= 638; ++x) {
      const int top = GroundTop(x);
      ASSERT_GE(top, 150);
      ASSERT_LE(top, 300);
      ASSERT_EQ(Count(x, top, x, 337, 2), 337 - top + 1) << x;
    }
    for (int p = 1; p <= 2; ++p) {
      EXPECT_EQ(TankX[p], 10 * TankColumn[p] + 5);
      // The bed is level for 15 pixels to either side, cut off at the play area: a tank in column
      // 62 stands at x 625, and 640 would lie past 638.
      for (int x = std::max(1, TankX[p] - 15); x <= std::min(638, TankX[p] + 15); ++x)
        EXPECT_EQ(GroundTop(x), TankY[p] + 5) << x;
    }
    EXPECT_GE(TankColumn[1], 1);
    EXPECT_LE(TankColumn[1], 20);
    EXPECT_GE(TankColumn[2], 43);
    EXPECT_LE(TankColumn[2], 62);
  }
}

TEST_F(GenerateTest, BedsAtTheOuterColumnsLevelTheEndsOfTheTable) {
  // A slope makes the source of the bed's height visible: column 1 spreads its own 151 over
  // entries 0 to 3, and column 62 its 212 over 61 to 64, the last entry of the table. The tank
  // stands 5 rows higher, at 146 and 207.
  for (int i = 0; i <= 64; ++i) TerrainY[i] = static_cast<int16_t>(150 + i);
  TankColumn = {0, 1, 62};
  LevelBed(1);
  LevelBed(2);
  for (int i : {0, 1, 2, 3}) EXPECT_EQ(TerrainY[i], 151) << i;
  EXPECT_EQ(TerrainY[4], 154);
  for (int i : {61, 62, 63, 64}) EXPECT_EQ(TerrainY[i], 212) << i;
  EXPECT_EQ(TerrainY[60], 210);
  EXPECT_EQ(TankX[1], 15);
  EXPECT_EQ(TankY[1], 146);
  EXPECT_EQ(TankX[2], 625);
  EXPECT_EQ(TankY[2], 207);
}

TEST_F(GenerateTest, ScreenRegionsAfterGeneration) {
  // Above 0 the target is in play, so its pixels can be checked below.
  TargetHits = 3;
  Generate();
  for (int x = 0; x <= 639; ++x) {
    EXPECT_EQ(Screen.pixel[20][x], 8) << x;
  }
  for (int y = 21; y <= 349; ++y) {
    EXPECT_EQ(Screen.pixel[y][0], 7) << y;
    // The line over the bottom bar reaches into the right frame column.
    EXPECT_EQ(Screen.pixel[y][639], y == 338 ? 8 : 7) << y;
  }
  EXPECT_EQ(Count(0, 0, 94, 0, 7), 95);
  EXPECT_EQ(Screen.pixel[3][265], 8);
  EXPECT_EQ(Screen.pixel[16][370], 8);
  EXPECT_EQ(Count(1, 338, 639, 338, 8), 639);
  const std::set<int> playColours{0, 2, 3, 5, 13};
  for (int y = 21; y <= 337; ++y)
    for (int x = 1; x <= 638; ++x)
      ASSERT_TRUE(playColours.count(Screen.pixel[y][x])) << x << "," << y;
  EXPECT_EQ(Screen.pixel[TargetY][TargetX], 5);
  EXPECT_EQ(Screen.pixel[TargetY][TargetX + 15], 13);
  EXPECT_EQ(Screen.pixel[TargetY - 11][TargetX], 13);
  // "Angle: 75" in colour 8 on the bar.
  EXPECT_GT(Count(5, 1, 76, 8, 8), 20);
  EXPECT_GT(Count(555, 10, 634, 17, 8), 20);
}

TEST_F(GenerateTest, ATargetOutOfPlayIsPlacedButNotDrawn) {
  std::set<int> places;
  for (int round = 0; round < 6; ++round) {
    // 0 or less: out of play.
    TargetHits = static_cast<int16_t>(-(round % 2));
    Generate();
    EXPECT_GE(TargetX, 50);
    EXPECT_LE(TargetX, 589);
    EXPECT_GE(TargetY, 40);
    EXPECT_LE(TargetY, 99);
    // TargetY stays under 1000, so two different places never share a number.
    places.insert(TargetX * 1000 + TargetY);
    EXPECT_EQ(Count(1, 21, 638, 337, 5) + Count(1, 21, 638, 337, 13), 0);
  }
  EXPECT_GT(places.size(), 1u);
}

TEST_F(GenerateTest, OnlyPatternedGroundOneHasHolesInsideIt) {
  for (const int setting : {1, 0, 2, -1}) {
    SCOPED_TRACE(setting);
    SettingValue[PatternedGround] = static_cast<int16_t>(setting);
    int patterned = 0;
    for (int round = 0; round < 12; ++round) {
      Generate();
      int holes = 0;
      for (int x = 1; x <= 638; ++x) holes += Count(x, GroundTop(x), x, 337, 0);
      patterned += holes > 0;
    }
    if (setting == 1) {
      // Setting 1 need not pattern each field, so holes are asked for in half of the twelve; the
      // other settings must give none.
      EXPECT_GE(patterned, 6);
    } else {
      EXPECT_EQ(patterned, 0);
    }
  }
}

TEST_F(GenerateTest, NoWindShowsZeroWithoutAMark) {
  SettingValue[MaxWind] = 0;
  Generate();
  EXPECT_EQ(Wind, 0);
  EXPECT_GT(Count(304, 7, 311, 14, 14), 0);
  EXPECT_EQ(Count(312, 3, 370, 16, 14), 0);
}

TEST_F(GenerateTest, WindStaysInRangeAndItsMarkPointsDownwind) {
  SettingValue[MaxWind] = 5;
  std::set<int> seen;
  // The range -5 to 4 has ten values, the upper limit itself being left out; 80 fields are enough
  // for all ten to be expected.
  for (int round = 0; round < 80; ++round) {
    Generate();
    seen.insert(Wind);
    ASSERT_GE(Wind, -5);
    ASSERT_LE(Wind, 4);
    const auto [left, right] = MarkEdges();
    // A triangle is one pixel tall at its point.
    const int expected = Wind < 0 ? -1 : Wind > 0 ? 1 : 0;
    EXPECT_EQ((left > right) - (left < right), expected) << Wind;
    if (Wind == 0) {
      EXPECT_EQ(left + right, 0);
    }
  }
  EXPECT_EQ(seen.size(), 10u);
}

}  // namespace
