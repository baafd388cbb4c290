/*
 * Checks the 640 by 350 surface with 16 colours that the game draws on, along with its palette,
 * fonts, image blocks and pacing. Drawing calls change one shared Screen, and the tests read the
 * result back with ReadPixel or by counting colours. OpenScreen(4, 1) clears pixels, palette and
 * drawing state, so fixtures and loops call it whenever they need a blank start. Operations also
 * report their cost to a backend; tests that measure this create a test backend first and compare
 * its totals with the cost tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/pacing/pace_costs.h"
#include "platform/surface/font.h"
#include "platform/surface/surface.h"
#include "test_backend.h"

namespace {

// Screen outlives a single test, so the fixture reopens it before each one; otherwise pixels,
// colours and text settings would carry over.
class SurfaceTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OpenScreen(4, 1), 0); }

  // Scans the whole surface, so an exact count also catches stray pixels that a test did not think
  // to look at.
  static int CountColour(int colour) {
    int n = 0;
    for (const auto& row : Screen.pixel) {
      for (uint8_t c : row) n += c == colour;
    }
    return n;
  }

  // Lines include both of their ends, so the four sides share their corners and leave no gap for a
  // fill to leak through.
  static void Outline(int x1, int y1, int x2, int y2) {
    DrawLine(x1, y1, x2, y1);
    DrawLine(x2, y1, x2, y2);
    DrawLine(x2, y2, x1, y2);
    DrawLine(x1, y2, x1, y1);
  }
};

// Counts the pacing calls as well as their sum.
class CountingBackend : public TestBackend {
 public:
  // Passes the time on to the base class, which keeps the sum; the count shows whether an
  // operation paced once or in several parts.
  void Pace(int64_t microseconds) override {
    ++paceCalls;
    TestBackend::Pace(microseconds);
  }
  int paceCalls = 0;
};

bool SameLevels(Levels a, Levels b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST_F(SurfaceTest, OpeningGivesTheEgaColoursAndDefaultState) {
  // Levels run from 0 to 63, so 42 is two thirds of full strength and 21 one third. Entry 6 is the
  // odd one among the dark colours: its green is 21, not 42, which makes it brown rather than dark
  // yellow.
  struct Case {
    int entry;
    Levels levels;
  } cases[] = {{0, {0, 0, 0}},     {1, {0, 0, 42}},    {2, {0, 42, 0}},   {4, {42, 0, 0}},
               {6, {42, 21, 0}},   {7, {42, 42, 42}},  {8, {21, 21, 21}}, {9, {21, 21, 63}},
               {12, {63, 21, 21}}, {14, {63, 63, 21}}, {15, {63, 63, 63}}};
  for (const Case& c : cases) EXPECT_TRUE(SameLevels(EntryLevels(c.entry), c.levels)) << c.entry;
  EXPECT_EQ(Screen.colour, 15);
  EXPECT_EQ(Screen.textSize, 1);
  EXPECT_EQ(Screen.textX, 0);
  EXPECT_EQ(Screen.textY, 0);
  EXPECT_TRUE(Screen.open);
  EXPECT_FALSE(Screen.textMode);
  EXPECT_EQ(CountColour(0), ScreenWidth * ScreenHeight);
}

TEST_F(SurfaceTest, BrownBecomesItsOwnRegistersDefaultOnceMapped) {
  EXPECT_TRUE(SameLevels(EntryLevels(6), {42, 21, 0}));
  // Entry 6 does not open on register 6. Mapping it there shows that register's own default, with
  // green at 42.
  MapPaletteEntry(6, 6);
  EXPECT_TRUE(SameLevels(EntryLevels(6), {42, 42, 0}));
}

TEST_F(SurfaceTest, OnlyTheLowSixBitsOfALevelCount) {
  MapPaletteEntry(2, 2);
  SetPaletteLevels(2, 10, 95, 19);
  // 95 is 64 + 31, so 31 remains. In the next call 252 is 192 + 60 and leaves 60, while 64 leaves
  // 0.
  EXPECT_TRUE(SameLevels(EntryLevels(2), {10, 31, 19}));
  SetPaletteLevels(2, 252, 64, 63);
  EXPECT_TRUE(SameLevels(EntryLevels(2), {60, 0, 63}));
}

TEST_F(SurfaceTest, LevelsGoToTheRegisterTheEntryMapsTo) {
  // Entry 8 starts on register 56; another entry mapped there shows the change.
  SetPaletteLevels(8, 1, 2, 3);
  MapPaletteEntry(3, 56);
  EXPECT_TRUE(SameLevels(EntryLevels(3), {1, 2, 3}));
  EXPECT_TRUE(SameLevels(EntryLevels(8), {1, 2, 3}));
}

// Changes made one after another take effect together at one retrace; a
// wait, a look at the keyboard or the clock, or drawing between two changes
// lets a retrace pass, so the second waits for the next one.
TEST_F(SurfaceTest, PaletteChangesOneAfterAnotherShareOneRetrace) {
  TestBackend machine;
  const int64_t retrace = PaletteCost.For(0);
  const auto paced = [&machine](auto&& changes) {
    // Lets a retrace pass before measuring; without it the first change could share the retrace of
    // the previous case and the result would be one too low.
    KeyWaiting();
    const int64_t before = machine.pacedMicroseconds;
    changes();
    return machine.pacedMicroseconds - before;
  };
  EXPECT_EQ(paced([] {
              for (int i = 0; i < 16; ++i) {
                MapPaletteEntry(i, i);
                SetPaletteLevels(i, i, i, i);
              }
            }),
            retrace);
  // The 125 ms wait adds nothing to the paced total, so only the two retraces are expected.
  EXPECT_EQ(paced([] {
              SetPaletteLevels(6, 20, 8, 0);
              WaitMs(125);
              SetPaletteLevels(6, 25, 10, 0);
            }),
            2 * retrace);
  EXPECT_EQ(paced([] {
              SetPaletteLevels(6, 20, 8, 0);
              KeyWaiting();
              SetPaletteLevels(6, 25, 10, 0);
            }),
            2 * retrace);
  EXPECT_EQ(paced([] {
              SetPaletteLevels(6, 20, 8, 0);
              ClockSeconds();
              SetPaletteLevels(6, 25, 10, 0);
            }),
            2 * retrace);
  EXPECT_EQ(paced([] {
              SetPaletteLevels(6, 20, 8, 0);
              WritePixel(0, 0, 1);
              SetPaletteLevels(6, 25, 10, 0);
            }),
            2 * retrace + WritePixelCost.For(0));
}

TEST_F(SurfaceTest, ReopeningClearsPixelsPaletteAndState) {
  SetPaletteLevels(0, 11, 11, 11);
  MapPaletteEntry(6, 6);
  SetColour(3);
  SetFill(5, 2);
  SetTextSize(2);
  SetTextPos(40, 50);
  WritePixel(10, 10, 9);
  CloseScreen();
  EXPECT_FALSE(Screen.open);
  ASSERT_EQ(OpenScreen(4, 1), 0);
  EXPECT_TRUE(SameLevels(EntryLevels(0), {0, 0, 0}));
  EXPECT_TRUE(SameLevels(EntryLevels(6), {42, 21, 0}));
  EXPECT_EQ(ReadPixel(10, 10), 0);
  EXPECT_EQ(Screen.colour, 15);
  EXPECT_EQ(Screen.fillPattern, 1);
  EXPECT_EQ(Screen.fillColour, 15);
  EXPECT_EQ(Screen.textSize, 1);
  EXPECT_EQ(Screen.textX, 0);
}

// A refused driver or mode gives a negative result, and the pixel drawn before must survive: the
// arguments have to be checked before anything is cleared.
TEST_F(SurfaceTest, OtherDriversAreRefusedAndLeaveTheSurfaceAlone) {
  WritePixel(1, 1, 4);
  EXPECT_LT(OpenScreen(3, 1), 0);
  EXPECT_LT(OpenScreen(4, 0), 0);
  EXPECT_EQ(ReadPixel(1, 1), 4);
}

TEST(SurfaceDisplay, PrepareFailsWithoutADisplayAndTextModeReachesTheBackend) {
  TestBackend backend;
  EXPECT_EQ(PrepareScreen(), 0);
  backend.displayAvailable = false;
  EXPECT_LT(PrepareScreen(), 0);
  // Only PrepareScreen depends on the display; the surface itself still opens while none is
  // available.
  ASSERT_EQ(OpenScreen(4, 1), 0);
  TextScreen();
  EXPECT_TRUE(Screen.textMode);
  EXPECT_EQ(backend.CountOf(TestBackend::Event::Text), 1);
}

TEST_F(SurfaceTest, PixelsOutsideTheSurfaceReadZeroAndIgnoreWrites) {
  // Only the low four bits of a colour are kept, so 18 is stored as 2.
  WritePixel(0, 0, 18);
  EXPECT_EQ(ReadPixel(0, 0), 2);
  WritePixel(639, 349, 15);
  EXPECT_EQ(ReadPixel(639, 349), 15);
  // The points include the first column and row past each edge, 640 and 350, and extreme 16-bit
  // coordinates.
  for (auto [x, y] : {std::pair{-1, 0}, {640, 0}, {0, -1}, {0, 350}, {-32768, 32767}}) {
    WritePixel(x, y, 7);
    EXPECT_EQ(ReadPixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(CountColour(7), 0);
}

TEST_F(SurfaceTest, FillPatternsAreAlignedToTheScreen) {
  struct Case {
    int pattern;
    std::array<uint8_t, 8> rows;
  } cases[] = {
      {0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {2, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
      {3, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
      {4, {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70}},
      {5, {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1}},
      {6, {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B}},
      {7, {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},
      {8, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
      {9, {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33}},
  };
  for (const Case& c : cases) {
    // The background is repainted in colour 6 for each pattern, so that clear pattern bits can be
    // seen to write 0 instead of leaving the old pixel.
    SetFill(1, 6);
    FillRect(0, 0, 639, 349);
    SetFill(c.pattern, 9);
    // An odd corner: the pattern must follow the screen, not the rectangle.
    FillRect(13, 27, 50, 60);
    for (int y = 27; y <= 60; ++y) {
      for (int x = 13; x <= 50; ++x) {
        // The highest bit of a pattern byte is the leftmost pixel. For pattern 3 at (20, 27), row
        // 27 % 8 = 3 gives 0x08 and column 20 % 8 = 4 selects bit 3, so the pixel is set.
        const bool set = (c.rows[y % 8] >> (7 - x % 8)) & 1;
        ASSERT_EQ(ReadPixel(x, y), set ? 9 : 0)
            << "pattern " << c.pattern << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(ReadPixel(12, 27), 6);
    EXPECT_EQ(ReadPixel(51, 60), 6);
    EXPECT_EQ(ReadPixel(13, 26), 6);
    EXPECT_EQ(ReadPixel(50, 61), 6);
  }
}

// An unknown pattern makes the whole call void: the colour passed with it is dropped too.
TEST_F(SurfaceTest, UnknownPatternsKeepTheFillAsItWas) {
  SetFill(7, 3);
  SetFill(10, 5);
  SetFill(-1, 5);
  EXPECT_EQ(Screen.fillPattern, 7);
  EXPECT_EQ(Screen.fillColour, 3);
}

TEST_F(SurfaceTest, RectanglesIncludeCornersInEitherOrderAndAreClipped) {
  SetFill(1, 4);
  FillRect(20, 30, 10, 25);
  // Both corners belong to the rectangle: columns 10 to 20 and rows 25 to 30 make 11 by 6 pixels,
  // although the corners are given in reverse.
  EXPECT_EQ(CountColour(4), 11 * 6);
  EXPECT_EQ(ReadPixel(10, 25), 4);
  EXPECT_EQ(ReadPixel(20, 30), 4);
  EXPECT_EQ(ReadPixel(21, 30), 0);

  SetFill(1, 5);
  FillRect(-32768, -32768, 3, 2);
  // Clipping leaves columns 0 to 3 and rows 0 to 2. The rectangle at the other corner keeps
  // columns 630 to 639 and rows 345 to 349.
  EXPECT_EQ(CountColour(5), 4 * 3);
  SetFill(1, 8);
  FillRect(630, 345, 32767, 32767);
  EXPECT_EQ(CountColour(8), 10 * 5);
  SetFill(1, 9);
  FillRect(700, 0, 800, 100);
  EXPECT_EQ(CountColour(9), 0);
}

TEST_F(SurfaceTest, LinesDrawBothEnds) {
  SetColour(3);
  DrawLine(10, 10, 20, 10);
  DrawLine(30, 40, 30, 30);
  DrawLine(50, 50, 45, 55);
  // The diagonal runs from x = 50 to 45 and has one pixel per column, so it adds 6.
  EXPECT_EQ(CountColour(3), 11 + 11 + 6);
  for (int x : {10, 20}) EXPECT_EQ(ReadPixel(x, 10), 3);
  for (int y : {30, 40}) EXPECT_EQ(ReadPixel(30, y), 3);
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(ReadPixel(50 - i, 50 + i), 3);
  DrawLine(100, 100, 100, 100);
  EXPECT_EQ(ReadPixel(100, 100), 3);
}

TEST_F(SurfaceTest, LinesStopAtTheEdges) {
  SetColour(7);
  DrawLine(100, 300, 100, 359);
  // Rows 300 to 349 are on the surface, which makes 50 pixels.
  EXPECT_EQ(CountColour(7), 50);
  EXPECT_EQ(ReadPixel(100, 349), 7);

  SetColour(8);
  // The ends lie 65535 apart on both axes, more than a signed 16-bit difference can hold. The line
  // must still pass through (0, 0) and leave at the bottom after 350 pixels.
  DrawLine(-32768, -32768, 32767, 32767);
  EXPECT_EQ(CountColour(8), ScreenHeight);
  for (int i = 0; i < ScreenHeight; ++i) ASSERT_EQ(ReadPixel(i, i), 8) << i;

  SetColour(9);
  DrawLine(-32768, 400, 32767, 400);
  DrawLine(-5, -5, -5, 500);
  EXPECT_EQ(CountColour(9), 0);
}

// A pointer drawn one way and wiped the other way must leave nothing behind.
TEST_F(SurfaceTest, LinesHaveTheSamePixelsFromEitherEnd) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{0, 0, 4, 1}, {10, 10, 13, 4}, {300, 200, 291, 207}, {-50, 7, 700, 300}};
  for (const Case& c : cases) {
    SetColour(11);
    DrawLine(c.x1, c.y1, c.x2, c.y2);
    const int drawn = CountColour(11);
    // Redrawing in colour 0 from the other end erases the line only if both directions choose the
    // same pixels, including where the true line passes midway between two.
    SetColour(0);
    DrawLine(c.x2, c.y2, c.x1, c.y1);
    EXPECT_EQ(CountColour(11), 0) << c.x1 << "," << c.y1 << " of " << drawn;
  }
}

// Clipping a long line must give the pixels of the whole line: one per column,
// each within half a pixel of the true line.
TEST_F(SurfaceTest, ClippedLinesKeepTheirCourse) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{-20000, 10, 20000, 211}, {32767, 5, -32768, 340}, {-3000, 349, 4000, 0}};
  for (const Case& c : cases) {
    OpenScreen(4, 1);
    SetColour(12);
    DrawLine(c.x1, c.y1, c.x2, c.y2);
    // The slope comes from the unclipped ends. A clipper that moved an end to the edge and drew a
    // new line from there would round differently and drift off this course.
    const double slope = double(c.y2 - c.y1) / double(c.x2 - c.x1);
    for (int x = 0; x < ScreenWidth; ++x) {
      int drawn = 0;
      for (int y = 0; y < ScreenHeight; ++y) {
        if (ReadPixel(x, y) != 12) continue;
        ++drawn;
        EXPECT_LE(std::abs(y - (c.y1 + (x - c.x1) * slope)), 0.5) << x << "," << y;
      }
      ASSERT_EQ(drawn, 1) << "column " << x << " of line from " << c.x1 << "," << c.y1;
    }
  }
}

// The smallest rectangle around a colour. Its start values are inside out, so the first pixel
// found sets all four sides, and a colour that is absent leaves left greater than right.
struct Box {
  int left = ScreenWidth, right = -1, top = ScreenHeight, bottom = -1;
};

Box BoxOf(int colour) {
  Box box;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      if (ReadPixel(x, y) != colour) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// The vertical radius is r * 7750 / 10000 rounded down: 15 gives 116250 / 10000 = 11, and 100
// gives 77.
TEST_F(SurfaceTest, CirclesAreEllipsesWithAShorterVerticalRadius) {
  struct Case {
    int r, vertical;
  } cases[] = {{10, 7}, {15, 11}, {1, 0}, {4, 3}, {100, 77}};
  for (const Case& c : cases) {
    OpenScreen(4, 1);
    SetColour(13);
    DrawCircle(320, 175, c.r);
    const Box box = BoxOf(13);
    EXPECT_EQ(box.left, 320 - c.r) << c.r;
    EXPECT_EQ(box.right, 320 + c.r) << c.r;
    EXPECT_EQ(box.top, 175 - c.vertical) << c.r;
    EXPECT_EQ(box.bottom, 175 + c.vertical) << c.r;
    // With a radius of 1 the vertical radius is 0, so the figure is a flat line that runs through
    // the centre; larger ones leave the centre empty.
    EXPECT_EQ(ReadPixel(320, 175), c.vertical == 0 ? 13 : 0) << c.r;
  }
}

TEST_F(SurfaceTest, CircleOutlinesAreSymmetricAndClosed) {
  for (int r = 1; r <= 120; ++r) {
    OpenScreen(4, 1);
    SetColour(15);
    DrawCircle(320, 175, r);
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        if (ReadPixel(x, y) != 15) continue;
        // The centre is (320, 175), so the mirror image of x is 640 - x and that of y is 350 - y.
        ASSERT_EQ(ReadPixel(640 - x, y), 15) << "r " << r << " at " << x << "," << y;
        ASSERT_EQ(ReadPixel(x, 350 - y), 15) << "r " << r << " at " << x << "," << y;
      }
    }
    // A fill from the centre must stay inside the outline.
    SetFill(1, 4);
    FillRegion(320, 175, 15);
    const Box inside = BoxOf(4);
    // Below r = 3 the vertical radius is less than 2 and there is hardly any inside, so the extent
    // of the fill is compared only from there on.
    if (r * 7750 / 10000 >= 2) {
      EXPECT_GT(inside.left, 320 - r) << r;
      EXPECT_LT(inside.right, 320 + r) << r;
    }
    // The corner lies outside all of these circles and would turn to colour 4 if the fill escaped.
    EXPECT_EQ(ReadPixel(0, 0), 0) << r;
  }
}

TEST_F(SurfaceTest, ZeroRadiusIsTheCentreAndNegativeIsNothing) {
  SetColour(5);
  DrawCircle(50, 60, 0);
  EXPECT_EQ(ReadPixel(50, 60), 5);
  EXPECT_EQ(CountColour(5), 1);
  DrawCircle(100, 100, -3);
  EXPECT_EQ(CountColour(5), 1);
}

// The bottom of an ellipse with a radius of 32767 crosses the screen: only
// that arc is drawn, whatever the centre.
TEST_F(SurfaceTest, HugeCirclesDrawOnlyTheirVisibleArc) {
  // The vertical radius is 25394, so the centre is put at y = -25219 for the lowest point to land
  // on (320, 175).
  const int r = 32767, vertical = r * 7750 / 10000;
  SetColour(14);
  DrawCircle(320, 175 - vertical, r);
  EXPECT_EQ(ReadPixel(320, 175), 14);
  for (int y = 176; y < ScreenHeight; ++y) EXPECT_EQ(ReadPixel(320, y), 0);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      if (ReadPixel(x, y) != 14) continue;
      const double dx = double(x - 320) / r, dy = double(y - (175 - vertical)) / vertical;
      // Divided by the radii, a point on the true ellipse has distance 1. The tolerance equals
      // about one and a half rows at the bottom of the arc.
      ASSERT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0, 1.5 / vertical) << x << "," << y;
    }
  }
  const int arc = CountColour(14);
  // The arc is almost flat: it rises little more than one row from the middle to either side. That
  // needs one pixel per column and leaves room for a few more where it steps.
  EXPECT_GE(arc, ScreenWidth);
  EXPECT_LE(arc, ScreenWidth + 20);

  // None of these reaches the surface. The closest is the one centred on (-32768, 175), whose
  // right end is at x = -1.
  for (auto [x, y] : {std::pair{-32768, -32768}, {32767, 32767}, {-32768, 175}, {320, 32767}}) {
    DrawCircle(x, y, r);
  }
  EXPECT_EQ(CountColour(14), arc);
}

TEST_F(SurfaceTest, RegionFillLeaksThroughAOnePixelGap) {
  SetColour(15);
  Outline(100, 100, 200, 150);
  WritePixel(200, 120, 0);
  SetFill(1, 4);
  FillRegion(150, 125, 15);
  EXPECT_EQ(ReadPixel(150, 125), 4);
  EXPECT_EQ(ReadPixel(0, 0), 4);
  EXPECT_EQ(ReadPixel(639, 349), 4);
  // The fill passes through the gap and covers both inside and outside, so only the outline keeps
  // another colour.
  EXPECT_EQ(CountColour(0), 0);
}

TEST_F(SurfaceTest, RegionFillStopsAtADiagonalOutline) {
  SetColour(15);
  DrawLine(100, 50, 150, 100);
  DrawLine(150, 100, 100, 150);
  DrawLine(100, 150, 50, 100);
  DrawLine(50, 100, 100, 50);
  SetFill(1, 4);
  // The fill must spread only sideways, up and down. If it also moved diagonally it would slip
  // between the outline's pixels, which touch only at their corners.
  FillRegion(100, 100, 15);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      // The outline is made of the points whose column and row distances from the centre add up to
      // 50; the loop leaves them out and checks both sides.
      const int distance = std::abs(x - 100) + std::abs(y - 100);
      if (distance != 50) {
        ASSERT_EQ(ReadPixel(x, y), distance > 50 ? 0 : 4) << x << "," << y;
      }
    }
  }
}

// The ground fill: colour 2 fills below a colour-2 hill line.
TEST_F(SurfaceTest, RegionFillInTheBorderColour) {
  SetColour(2);
  DrawLine(0, 300, 320, 200);
  DrawLine(320, 200, 639, 300);
  SetFill(1, 2);
  // Fill and border share colour 2, so a pixel just filled looks like a border. The fill must
  // still reach both bottom corners and stay below the hill.
  FillRegion(320, 349, 2);
  EXPECT_EQ(ReadPixel(320, 201), 2);
  EXPECT_EQ(ReadPixel(0, 349), 2);
  EXPECT_EQ(ReadPixel(639, 301), 2);
  EXPECT_EQ(ReadPixel(320, 199), 0);
  EXPECT_EQ(ReadPixel(0, 299), 0);
  EXPECT_EQ(ReadPixel(639, 299), 0);
}

// Pattern 2 writes the border colour and colour 0 into the region and
// overwrites whatever else was inside.
TEST_F(SurfaceTest, PatternedRegionFillWritesZeroAndTheBorderColour) {
  SetFill(1, 3);
  FillRect(0, 0, 639, 349);
  SetFill(1, 7);
  FillRect(60, 60, 90, 90);
  SetColour(15);
  Outline(50, 50, 100, 100);
  SetFill(2, 15);
  FillRegion(75, 75, 15);
  for (int y = 51; y < 100; ++y) {
    for (int x = 51; x < 100; ++x) {
      // Pattern 2 sets two rows and clears two: rows 52 and 53 become 15, rows 54 and 55 become 0.
      // The rows of 15 equal the border colour, yet they must not stop the fill halfway.
      ASSERT_EQ(ReadPixel(x, y), (y % 4) < 2 ? 15 : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(ReadPixel(49, 75), 3);
  EXPECT_EQ(ReadPixel(101, 75), 3);
  EXPECT_EQ(ReadPixel(75, 49), 3);
  EXPECT_EQ(ReadPixel(75, 101), 3);
}

// The three starting points are a pixel of the outline itself, one column left of the surface, and
// the row just below it.
TEST_F(SurfaceTest, RegionFillFromABorderPixelOrOffTheSurfaceFillsNothing) {
  SetColour(15);
  Outline(50, 50, 100, 100);
  SetFill(1, 4);
  FillRegion(50, 75, 15);
  FillRegion(-1, 75, 15);
  FillRegion(75, 350, 15);
  EXPECT_EQ(CountColour(4), 0);
}

TEST_F(SurfaceTest, RegionFillWithoutABorderFillsTheWholeScreen) {
  SetFill(1, 6);
  FillRegion(400, 10, 9);
  EXPECT_EQ(CountColour(6), ScreenWidth * ScreenHeight);
}

// Reads one pixel of a glyph: each row is a byte whose highest bit is the leftmost column.
bool GlyphBit(uint8_t code, int column, int row) {
  return (Glyph(code)[row] >> (7 - column)) & 1;
}

TEST_F(SurfaceTest, TextDrawsOnlyTheSetPixelsOfEachGlyph) {
  SetFill(1, 3);
  FillRect(0, 0, 639, 349);
  SetColour(14);
  TextAt(40, 20, "Ag");
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      EXPECT_EQ(ReadPixel(40 + column, 20 + row), GlyphBit('A', column, row) ? 14 : 3);
      EXPECT_EQ(ReadPixel(48 + column, 20 + row), GlyphBit('g', column, row) ? 14 : 3);
    }
  }
  // Text leaves its background alone: the two colours together still cover the whole surface, so
  // no pixel was set to 0 or anything else.
  EXPECT_EQ(CountColour(14) + CountColour(3), ScreenWidth * ScreenHeight);
}

TEST_F(SurfaceTest, TextAtSizeTwoDoublesEveryPixel) {
  SetColour(13);
  SetTextSize(2);
  TextAt(100, 200, "F3");
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint8_t code = x < 16 ? 'F' : '3';
      // Each glyph pixel becomes a block of 2 by 2, so a screen offset is halved to find its glyph
      // bit, and the second character starts 16 pixels along.
      EXPECT_EQ(ReadPixel(100 + x, 200 + y), GlyphBit(code, (x % 16) / 2, y / 2) ? 13 : 0)
          << x << "," << y;
    }
  }
}

TEST_F(SurfaceTest, TextHereAdvancesByTheTextWidth) {
  SetTextPos(10, 20);
  TextHere("ab");
  // Two glyphs of 8 pixels move x from 10 to 26. At size 2 a glyph takes 16, so three more lead to
  // 74 and a single one to 90.
  EXPECT_EQ(Screen.textX, 26);
  EXPECT_EQ(Screen.textY, 20);
  SetTextSize(2);
  TextHere("xyz");
  EXPECT_EQ(Screen.textX, 74);
  TextAt(0, 0, "moves nothing");
  EXPECT_EQ(Screen.textX, 74);
  // Code 200 does not fit a signed char; it must still count as one glyph and move the position
  // like the others.
  TextHere(std::string(1, char(200)));
  EXPECT_EQ(Screen.textX, 90);
}

TEST_F(SurfaceTest, TextSizeIsClampedToOneOrTwo) {
  SetTextSize(0);
  EXPECT_EQ(Screen.textSize, 1);
  SetTextSize(7);
  EXPECT_EQ(Screen.textSize, 2);
}

TEST_F(SurfaceTest, EveryCodeButTheBlankOnesDrawsItsShape) {
  for (int code = 0; code <= 255; ++code) {
    OpenScreen(4, 1);
    TextAt(8, 8, std::string(1, static_cast<char>(code)));
    const bool blank = code == 0 || code == ' ' || code == 255;
    EXPECT_EQ(CountColour(15) == 0, blank) << code;
  }
}

// The edges of a box-drawing glyph drawn at (8, 8): a single line meets the
// top or bottom edge in columns 3 and 4 and a side in row 3; a double line in
// columns 2 and 5, rows 2 and 4. So every glyph joins the next one whose
// facing arm has the same weight.
TEST_F(SurfaceTest, BoxDrawingGlyphsJoinAtTheCellEdges) {
  struct Arms {
    int code, up, down, left, right;
  };
  const Arms boxes[] = {
      {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
      {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
      {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
      {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
      {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
      {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
      {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
      {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
  };
  // The set places along an edge, for no line, a single and a double one.
  const std::array<std::string, 3> Edge{"........", "...##...", "..#..#.."};
  const std::array<std::string, 3> Side{"........", "...#....", "..#.#..."};
  // Turns an edge of the glyph cell into a string of marks, so that a failure prints the shape
  // that was drawn beside the expected one.
  const auto row = [](int y) {
    std::string bits;
    for (int x = 8; x < 16; ++x) bits += ReadPixel(x, y) == 15 ? '#' : '.';
    return bits;
  };
  const auto column = [](int x) {
    std::string bits;
    for (int y = 8; y < 16; ++y) bits += ReadPixel(x, y) == 15 ? '#' : '.';
    return bits;
  };
  // The weights index Edge and Side directly. Code 179, a single vertical line, needs the middle
  // pair of pixels at top and bottom and two blank sides.
  for (const Arms& box : boxes) {
    OpenScreen(4, 1);
    TextAt(8, 8, std::string(1, static_cast<char>(box.code)));
    EXPECT_EQ(row(8), Edge[box.up]) << box.code << " top";
    EXPECT_EQ(row(15), Edge[box.down]) << box.code << " bottom";
    EXPECT_EQ(column(8), Side[box.left]) << box.code << " left";
    EXPECT_EQ(column(15), Side[box.right]) << box.code << " right";
  }
}

TEST_F(SurfaceTest, BlocksShadesAndAccentedLetters) {
  // Draws one glyph on a blank surface and returns the number of set pixels in each of its rows.
  // The glyph stays on the surface for later checks.
  const auto rows = [](int code) {
    OpenScreen(4, 1);
    TextAt(0, 0, std::string(1, static_cast<char>(code)));
    std::array<int, 8> set{};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) set[y] += ReadPixel(x, y) == 15;
    return set;
  };
  EXPECT_EQ(rows(219), (std::array<int, 8>{8, 8, 8, 8, 8, 8, 8, 8}));
  EXPECT_EQ(rows(220), (std::array<int, 8>{0, 0, 0, 0, 8, 8, 8, 8}));
  EXPECT_EQ(rows(223), (std::array<int, 8>{8, 8, 8, 8, 0, 0, 0, 0}));
  // This call has to come last of the four, because the next check reads the pixels of 221 that it
  // leaves behind. A count of 4 alone would not show which half is set.
  EXPECT_EQ(rows(221), (std::array<int, 8>{4, 4, 4, 4, 4, 4, 4, 4}));
  EXPECT_EQ(ReadPixel(4, 0) + ReadPixel(7, 7), 0);  // 221 is the left half
  OpenScreen(4, 1);
  TextAt(0, 0, "\xb0\xb1\xb2");
  // Light, medium and dark shade: a quarter, half and three quarters set.
  int shades[3] = {};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) shades[x / 8] += ReadPixel(x, y) == 15;
  EXPECT_EQ(shades[0], 16);
  EXPECT_EQ(shades[1], 32);
  EXPECT_EQ(shades[2], 48);
  // An accented letter is its letter with a mark in the two rows above it.
  for (const auto& [accented, letter] :
       {std::pair{0x82, 'e'}, {0x81, 'u'}, {0xA4, 'n'}, {0x85, 'a'}, {0x93, 'o'}}) {
    const GlyphRows& with = Glyph(static_cast<uint8_t>(accented));
    const GlyphRows& without = Glyph(static_cast<uint8_t>(letter));
    // Row 2 and below must match the plain letter exactly; the mark may use only rows 0 and 1, and
    // at least one pixel of them must be set.
    EXPECT_TRUE(std::equal(with.begin() + 2, with.end(), without.begin() + 2)) << accented;
    EXPECT_NE(with[0] | with[1], 0) << accented;
  }
}

// 16 points right: its rows widen to the middle from a full left edge; 17 is
// its mirror image.
TEST_F(SurfaceTest, CodesSixteenAndSeventeenAreSolidTriangles) {
  for (int row = 0; row < 7; ++row) {
    // The widths for rows 0 to 6 are 1, 3, 5, 7, 5, 3 and 1. Code 16 counts them from the left
    // edge, code 17 from column 6 backwards.
    const int width = 7 - 2 * std::abs(3 - row);
    for (int column = 0; column < 7; ++column) {
      EXPECT_EQ(GlyphBit(16, column, row), column < width) << row << "," << column;
      EXPECT_EQ(GlyphBit(17, column, row), column >= 7 - width) << row << "," << column;
    }
  }
}

TEST_F(SurfaceTest, TextIsClippedAtTheEdges) {
  SetTextSize(2);
  TextAt(632, 342, "WW");
  TextAt(-12, -12, "M");
  TextAt(-32768, 32767, "M");
  EXPECT_GT(CountColour(15), 0);
  // With the text at (-12, -12), the surface corner lies 12 pixels into the glyph, which at double
  // size is column 6 and row 6.
  EXPECT_EQ(ReadPixel(0, 0), GlyphBit('M', 6, 6) ? 15 : 0);
}

TEST(ImageBytes, FollowsTheBlockSize) {
  // The block is 201 pixels wide, which takes 26 bytes per row and plane, and 41 rows high with
  // four planes. The 6 further bytes are 4 in front for the size and 2 at the end. A width of zero
  // leaves just those 6.
  EXPECT_EQ(ImageBytes(220, 150, 420, 190), 6 + 4 * 41 * 26);
  EXPECT_EQ(ImageBytes(0, 0, 0, 0), 10);
  EXPECT_EQ(ImageBytes(0, 0, 7, 0), 10);
  EXPECT_EQ(ImageBytes(0, 0, 8, 0), 14);
  EXPECT_EQ(ImageBytes(0, 0, 639, 349), 6 + 4 * 350 * 80);
  EXPECT_EQ(ImageBytes(5, 5, 4, 5), 6);
}

TEST_F(SurfaceTest, SavedBlocksUseThePlanarLayout) {
  for (int x = 0; x < 10; ++x) WritePixel(300 + x, 20, x);
  // The 0xAA filling shows that SaveRect writes the whole block, including the two closing zero
  // bytes.
  std::vector<uint8_t> block(ImageBytes(300, 20, 309, 20), 0xAA);
  ASSERT_EQ(block.size(), 14u);
  SaveRect(300, 20, 309, 20, block);
  const std::vector<uint8_t> expected{9,    0,    0, 0,  // width - 1, height - 1
                                      0x00, 0xC0,        // bit 3: colours 8, 9
                                      0x0F, 0x00,        // bit 2: colours 4..7
                                      0x33, 0x00,        // bit 1: 2, 3, 6, 7
                                      0x55, 0x40,        // bit 0: odd colours
                                      0,    0};
  EXPECT_EQ(block, expected);
}

// Adds a saved picture for DrawImage to work on. The surface is reopened after saving, so pixels
// found later come from the test's own drawing and not from the original.
class ImageBlockTest : public SurfaceTest {
 protected:
  // A 21 x 13 picture using every colour, saved from (200, 100).
  void SetUp() override {
    SurfaceTest::SetUp();
    // Moving one pixel right adds 3 to the colour, modulo 16, so any 16 neighbouring pixels in a
    // row show all 16 colours.
    for (int y = 0; y < 13; ++y) {
      for (int x = 0; x < 21; ++x) WritePixel(200 + x, 100 + y, (x * 3 + y * 5) % 16);
    }
    block.resize(ImageBytes(200, 100, 220, 112));
    SaveRect(200, 100, 220, 112, block);
    OpenScreen(4, 1);
  }

  // Compares the surface with the formula that made the picture, not with the block, so a fault
  // shared by saving and drawing would still show. A smaller row count checks a picture that was
  // cut.
  static bool PictureAt(int left, int top, int rows = 13) {
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < 21; ++x) {
        if (ReadPixel(left + x, top + y) != (x * 3 + y * 5) % 16) return false;
      }
    }
    return true;
  }

  std::vector<uint8_t> block;
};

TEST_F(ImageBlockTest, ARoundTripGivesThePictureBackAnywhere) {
  SetFill(1, 7);
  FillRect(0, 0, 639, 349);
  // 619 + 21 = 640 and 337 + 13 = 350, so the two positions are the last ones that fit at the
  // right and at the bottom.
  DrawImage(619, 0, block);
  EXPECT_TRUE(PictureAt(619, 0));
  DrawImage(0, 337, block);
  EXPECT_TRUE(PictureAt(0, 337));
  EXPECT_EQ(ReadPixel(21, 337), 7);
}

TEST_F(ImageBlockTest, BlocksPastTheLeftTopOrRightEdgeDrawNothing) {
  // A block that crosses one of these edges by a single column or row is dropped whole, as 620 +
  // 21 = 641 shows; the bottom edge alone cuts it instead.
  for (auto [x, y] : {std::pair{-1, 10}, {10, -1}, {620, 10}, {32767, 0}, {-32768, -32768}}) {
    DrawImage(x, y, block);
  }
  EXPECT_EQ(CountColour(0), ScreenWidth * ScreenHeight);
}

TEST_F(ImageBlockTest, RowsBelowTheBottomAreCut) {
  DrawImage(100, 340, block);
  EXPECT_TRUE(PictureAt(100, 340, 10));
  DrawImage(100, 350, block);
  DrawImage(100, 32767, block);
}

TEST_F(ImageBlockTest, ATruncatedBlockDrawsOnlyTheRowsItHolds) {
  const size_t rowBytes = 4 * 3;
  SetFill(1, 7);
  FillRect(0, 0, 639, 349);
  // A row takes 3 bytes in each of 4 planes. The span holds the size, five rows and 11 of the 12
  // bytes of a sixth, so row 55 must keep its old colour.
  DrawImage(50, 50, std::span(block).first(4 + 5 * rowBytes + rowBytes - 1));
  EXPECT_TRUE(PictureAt(50, 50, 5));
  EXPECT_EQ(ReadPixel(50, 55), 7);
  // Three bytes are too few even for the size, and four hold the size but no row; neither may draw
  // anything.
  DrawImage(80, 80, std::span(block).first(3));
  DrawImage(80, 80, std::span(block).first(4));
  EXPECT_EQ(ReadPixel(80, 80), 7);
}

TEST_F(SurfaceTest, SaveRectRefusesSmallBuffersAndRectanglesOffTheSurface) {
  // One byte less than needed is enough for a refusal, and the buffer must come back untouched
  // rather than partly filled.
  std::vector<uint8_t> small(ImageBytes(0, 0, 9, 9) - 1, 0xAA);
  SaveRect(0, 0, 9, 9, small);
  std::vector<uint8_t> enough(ImageBytes(0, 0, 9, 9), 0xAA);
  SaveRect(650, 0, 659, 9, enough);
  // Reversed corners are refused here, whereas FillRect puts them in order.
  SaveRect(9, 0, 0, 9, enough);
  EXPECT_EQ(small, std::vector<uint8_t>(small.size(), 0xAA));
  EXPECT_EQ(enough, std::vector<uint8_t>(enough.size(), 0xAA));
}

TEST_F(SurfaceTest, SaveRectReadsZeroOffTheSurface) {
  SetFill(1, 15);
  FillRect(0, 0, 639, 349);
  // Only the lower right quarter of this 8 by 8 block lies on the surface; the rest is saved as 0.
  // Drawn over colour 6, those zeros replace what was there, since images have no transparent
  // colour.
  std::vector<uint8_t> block(ImageBytes(-4, -4, 3, 3));
  SaveRect(-4, -4, 3, 3, block);
  OpenScreen(4, 1);
  SetFill(1, 6);
  FillRect(0, 0, 639, 349);
  DrawImage(10, 10, block);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(ReadPixel(10 + x, 10 + y), x >= 4 && y >= 4 ? 15 : 0) << x << "," << y;
    }
  }
}

TEST(SurfacePacing, EachOperationPacesOnceWithItsCost) {
  CountingBackend backend;
  ASSERT_EQ(OpenScreen(4, 1), 0);
  struct Case {
    const char* what;
    // The drawing calls are lambdas without captures, because only those convert to a plain
    // function pointer; their arguments must therefore be constants.
    void (*draw)();
    int64_t microseconds;
  } cases[] = {
      {"write pixel", [] { WritePixel(5, 5, 3); }, WritePixelCost.For(1)},
      {"write pixel off the surface", [] { WritePixel(-5, 5, 3); }, WritePixelCost.For(0)},
      {"palette levels", [] { SetPaletteLevels(6, 1, 2, 3); }, PaletteCost.For(1)},
      {"line of 10 pixels", [] { DrawLine(0, 0, 9, 0); }, LineCost.For(10)},
      {"line off the surface", [] { DrawLine(-100, 0, -10, 30); }, LineCost.For(0)},
      {"line clipped to 50 pixels", [] { DrawLine(100, 300, 100, 32767); }, LineCost.For(50)},
      {"text of 3 glyphs", [] { TextAt(0, 0, "abc"); }, GlyphCost.For(3)},
      {"text off the surface", [] { TextAt(-100, 0, "abc"); }, GlyphCost.For(0)},
      {"rect of 20000 pixels", [] { FillRect(0, 0, 199, 99); }, FillCost.For(20000)},
      {"region of the whole screen", [] { FillRegion(300, 300, 9); }, FillCost.For(640 * 350)},
  };
  for (const Case& c : cases) {
    // Both totals are reset for each case, so the cost of opening the screen or of the previous
    // case is not counted. The palette case comes after pixel writes, so its change has no earlier
    // retrace to share.
    backend.paceCalls = 0;
    backend.pacedMicroseconds = 0;
    c.draw();
    // Even an operation that draws nothing, such as a line off the surface, paces once with the
    // cost for a count of 0. Reading a pixel does not pace at all.
    EXPECT_EQ(backend.paceCalls, 1) << c.what;
    EXPECT_EQ(backend.pacedMicroseconds, c.microseconds) << c.what;
  }
  backend.paceCalls = 0;
  EXPECT_EQ(ReadPixel(-1, -1), 0);
  EXPECT_EQ(backend.paceCalls, 0);
}

}  // namespace
