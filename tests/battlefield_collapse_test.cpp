/*
 * Paints columns of ground pixel by pixel, runs CollapseGround over a range of columns down to a
 * base row, and counts colours to see where the ground ended up. The scan of a column starts at
 * HighestGround, which SetUp fixes at 150, so the tests can place ground above, inside and below
 * the scanned rows. The GroundCollapse setting decides whether anything falls, and the bottom bar
 * at row 338 is redrawn with the setting on or off.
 */
#include <gtest/gtest.h>

#include "ballistics_field_fixture.h"
#include "battlefield/battlefield.h"
#include "core/colours.h"

namespace {

class CollapseTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    HighestGround = 150;
  }

  // Rows of one column from..to that hold the colour.
  static bool Holds(int x, int from, int to, int colour) {
    return Count(x, from, x, to, colour) == to - from + 1;
  }
};

TEST_F(CollapseTest, ColumnsPackDownOnePixelTallerThanTheGroundCounted) {
  Paint(100, 200, 100, 337, 2);  // solid to the floor
  Paint(102, 337, 102, 337, 2);  // the floor pixel alone
  // Rows 200 to 210 and 241 to 337 make 11 + 97 = 108 ground pixels; packed one taller, 109 rows
  // reach from 229 to 337.
  Paint(104, 200, 104, 210, 2);  // floating over a gap
  Paint(104, 241, 104, 337, 2);
  Paint(106, 230, 106, 337, 2);
  // Six of the 108 rows from 230 turn to colour 4, so 102 count as ground and 103 rows are filled,
  // 235 to 337.
  Paint(106, 235, 106, 240, 4);  // not ground: painted over, not counted
  CollapseGround(100, 106, 337);
  EXPECT_TRUE(Holds(100, 199, 337, 2));
  EXPECT_TRUE(Holds(100, 150, 198, 0));
  EXPECT_TRUE(Holds(102, 336, 337, 2));
  EXPECT_TRUE(Holds(102, 150, 335, 0));
  EXPECT_TRUE(Holds(104, 229, 337, 2));
  EXPECT_TRUE(Holds(104, 200, 228, 0));
  EXPECT_TRUE(Holds(106, 235, 337, 2));
  EXPECT_TRUE(Holds(106, 230, 234, 0));
}

TEST_F(CollapseTest, OnlyRowsFromHighestGroundToTheBaseAreScanned) {
  Paint(100, 140, 100, 145, 2);  // above HighestGround
  Paint(100, 200, 100, 210, 2);
  Paint(100, 300, 100, 320, 2);  // below the base row
  // Of rows 150 to 250 only the 11 pixels at 200 count, which gives 12 rows ending at the base,
  // 239 to 250.
  CollapseGround(100, 100, 250);
  EXPECT_TRUE(Holds(100, 140, 145, 2));
  EXPECT_TRUE(Holds(100, 200, 238, 0));
  EXPECT_TRUE(Holds(100, 239, 250, 2));
  EXPECT_TRUE(Holds(100, 300, 320, 2));
}

TEST_F(CollapseTest, ABaseAboveHighestGroundChangesNoColumnButRestoresTheFloor) {
  Paint(100, 200, 100, 210, 2);
  CollapseGround(1, 638, 100);
  EXPECT_TRUE(Holds(100, 200, 210, 2));
  EXPECT_EQ(Count(1, 21, 638, 349, 2), 11 + 638);
  EXPECT_EQ(Count(1, 337, 638, 337, 2), 638);
  EXPECT_EQ(Count(1, 338, 639, 338, 8), 639);  // the bottom bar is redrawn
}

TEST_F(CollapseTest, TheRangeIsClampedToThePlayArea) {
  Paint(0, 200, 0, 210, 2);
  Paint(1, 200, 1, 210, 2);
  Paint(638, 200, 638, 210, 2);
  CollapseGround(-32768, 32767, 32767);
  EXPECT_TRUE(Holds(0, 200, 210, 2));
  EXPECT_TRUE(Holds(1, 325, 337, 2));
  EXPECT_TRUE(Holds(638, 325, 337, 2));
  CollapseGround(300, 200, 337);  // empty: only the floor comes back
  EXPECT_EQ(Count(1, 337, 638, 337, 2), 638);
}

// With the setting at 0 neither the packing nor the restoring of row 337 takes place.
TEST_F(CollapseTest, CollapseOffLeavesCratersOpenAndTheFloorMissing) {
  SettingValue[GroundCollapse] = 0;
  Paint(100, 200, 100, 210, 2);
  CollapseGround(1, 638, 337);
  EXPECT_TRUE(Holds(100, 200, 210, 2));
  EXPECT_EQ(Count(1, 337, 638, 337, 2), 0);
  EXPECT_EQ(Count(1, 338, 639, 338, 8), 639);
}

TEST_F(CollapseTest, AnyValueButZeroLetsTheGroundFall) {
  for (const int setting : {0, 1, 2, -1}) {
    SCOPED_TRACE(setting);
    SetUp();
    SettingValue[GroundCollapse] = static_cast<int16_t>(setting);
    Paint(100, 200, 100, 210, Colour::Ground);
    CollapseGround(1, 638, 337);
    EXPECT_EQ(Holds(100, 200, 210, Colour::Ground), setting == 0);
    EXPECT_EQ(Holds(100, 326, 337, Colour::Ground), setting != 0);
  }
}

TEST_F(CollapseTest, PatternedGroundIsPackedSolid) {
  for (int y = 200; y <= 337; ++y)
    for (int x = 300; x <= 340; ++x) Screen.pixel[y][x] = (x + y) % 2 == 0 ? 2 : 0;
  CollapseGround(300, 340, 337);
  for (int x = 300; x <= 340; ++x) {
    // Counted after the collapse, so this tells that the ground left is one unbroken run down to
    // row 337, not how tall it should be.
    const int ground = Count(x, 150, x, 337, 2);
    EXPECT_TRUE(Holds(x, 337 - ground + 1, 337, 2)) << x;
  }
}

}  // namespace
