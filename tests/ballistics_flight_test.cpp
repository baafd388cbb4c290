/*
 * Checks FlyShell, the step-by-step flight of a shell, on hand-painted ground. A test paints
 * obstacles into Screen, sets the wind or a setting, flies, then compares the returned FlightEnd,
 * the trail pixels and FlightSteps. What stops a shell is the colour of the pixel it meets, so
 * plain painted bars can stand in for tanks and the target. FlightSteps adds up over flights, so
 * measuring one flight needs it set to 0 first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ballistics/ballistics.h"
#include "ballistics_field_fixture.h"
#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/screen.h"

namespace {

using FlightTest = FieldTest;

FlightEnd Fly(int16_t power, int16_t angle, int16_t x, int16_t y, int16_t trail = 12) {
  // Step scale 1, no flight tones, and the trail drawn. A trail of 0 paints black, which erases an
  // earlier trail.
  return FlyShell(power, angle, x, y, trail, 1, false, true);
}

TEST_F(FlightTest, LaunchDirectionFollowsTheAngle) {
  GroundFrom(300);
  struct Case {
    int16_t angle, power;
    int side;  // sign of the end's offset from the start column
  } cases[] = {{0, 300, 1}, {75, 300, 1}, {90, 300, 0}, {180, 300, -1}, {90, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const FlightEnd end = Fly(c.power, c.angle, 320, 200, 0);
    EXPECT_EQ(end.hitColour, 2);
    EXPECT_EQ(end.endY, 300);
    const int offset = end.endX - 320;
    // Reduces the offset to its sign: -12 gives 0 - 1 = -1.
    EXPECT_EQ((offset > 0) - (offset < 0), c.side);
  }
}

TEST_F(FlightTest, PowerZeroDriftsWithTheWind) {
  GroundFrom(300);
  Wind = 10;
  // 265 steps of 0.03 make 7.95 columns, and the fraction is cut from 327.95.
  const FlightEnd end = Fly(0, 90, 320, 200);
  // 0.03 pixels a step over the fall of about 265 steps.
  EXPECT_EQ(end.endX, 327);
  EXPECT_EQ(end.endY, 300);
}

TEST_F(FlightTest, FullPowerStraightUpComesBackAfterAbout2080Steps) {
  // The ground starts one row under the launch point, so the shell meets it only on the way back.
  GroundFrom(301);
  // A stop colour over the top bar is never read: the shell passes above it.
  Paint(0, 0, 639, 21, 2);
  const FlightEnd end = Fly(999, 90, 320, 300);
  EXPECT_EQ(end.hitColour, 2);
  EXPECT_EQ(end.endX, 320);
  // Falling about 3 pixels a step, it may meet the ground a row or two down.
  EXPECT_NEAR(end.endY, 302, 1);
  // Power 999 starts at 2.997 rows a step and is spent after about 1041 steps, some 1560 rows up;
  // the fall takes as long again.
  EXPECT_NEAR(FlightSteps, 2082, 5);
  EXPECT_EQ(Count(0, 0, 639, 21, 12), 0);
}

TEST_F(FlightTest, CeilingTurnsTheShellAtRow22) {
  GroundFrom(301);
  SettingValue[CeilingBounce] = 1;
  const FlightEnd end = Fly(999, 90, 320, 300);
  EXPECT_NEAR(end.endY, 302, 1);
  EXPECT_EQ(Screen.pixel[22][320], 12);
  EXPECT_EQ(Count(0, 0, 639, 21, 12), 0);
  // Row 22 is 278 rows up, roughly 100 steps each way at nearly 3 rows a step, far below the 2082
  // of a free flight.
  EXPECT_LT(FlightSteps, 800);
}

TEST_F(FlightTest, OnlyCeilingBounceOneTurnsTheShell) {
  GroundFrom(301);
  // 2 and -1 show that the setting must equal 1, not merely differ from zero.
  for (const int setting : {0, 1, 2, -1}) {
    SCOPED_TRACE(setting);
    SettingValue[CeilingBounce] = static_cast<int16_t>(setting);
    FlightSteps = 0;
    Fly(999, 90, 320, 300, 0);
    if (setting == 1) {
      EXPECT_LT(FlightSteps, 800);
    } else {
      EXPECT_NEAR(FlightSteps, 2082, 5);
    }
  }
}

TEST_F(FlightTest, WallsReflectTheShell) {
  GroundFrom(300);
  const FlightEnd right = Fly(999, 30, 600, 290);
  EXPECT_GE(Count(638, 21, 638, 299, 12), 1);
  EXPECT_LT(right.endX, 638);
  // Trail colour 9 keeps this flight's marks apart from those of the first, which used 12.
  const FlightEnd left = Fly(999, 150, 40, 290, 9);
  EXPECT_GE(Count(1, 21, 1, 299, 9), 1);
  EXPECT_GT(left.endX, 1);
}

// Power 1000 along the ground line moves the shell exactly 3 pixels a step,
// and ground behind it stops the way back at a known step. A shell that lands
// on 638 (or 1) itself flies on; the step past it turns the shell and puts it
// back on 638 (or 1).
TEST_F(FlightTest, TheWallsTurnTheShellOnlyPastTheirColumnAndPutItOnIt) {
  struct Case {
    int16_t angle, startX;
    int ground1, ground2;
    int16_t steps, endX;
  } cases[] = {
      {0, 632, 1, 629, 6, 629},  // 635, 638, 641 -> 638, 635, 632, 629
      {0, 633, 1, 629, 5, 629},  // 636, 639 -> 638, 635, 632, 629
      {180, 7, 10, 638, 6, 10},  // 4, 1, -2 -> 1, 4, 7, 10
      {180, 6, 10, 638, 5, 10},  // 3, 0 -> 1, 4, 7, 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " from " << c.startX);
    Paint(0, 21, 639, 349, Colour::Sky);
    Paint(c.ground1, 100, c.ground2, 337, Colour::Ground);
    FlightSteps = 0;
    const FlightEnd end = Fly(1000, c.angle, c.startX, 200);
    EXPECT_EQ(end.hitColour, Colour::Ground);
    EXPECT_EQ(end.endX, c.endX);
    // Over six steps or fewer gravity adds only a few hundredths of a row, so the shell stays on
    // row 200.
    EXPECT_EQ(end.endY, 200);
    EXPECT_EQ(FlightSteps, c.steps);
  }
}

TEST_F(FlightTest, StrongWindPinsTheShellAtTheWall) {
  GroundFrom(300);
  Wind = 32767;
  // At 0.003 columns a step for each unit of wind, this pushes about 98 columns a step, so the
  // shell keeps overshooting the wall and being put back on 638.
  const FlightEnd end = Fly(100, 90, 320, 250);
  EXPECT_EQ(end.endX, 638);
  EXPECT_EQ(end.hitColour, 2);
}

TEST_F(FlightTest, StopPixelTakesTheTrailColourExceptOnGround) {
  struct Case {
    int colour, after;
  } cases[] = {{1, 12}, {4, 12}, {5, 12}, {2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    // Repainted for each case, as the stop may have changed a pixel. The trail left above it is no
    // stop colour and does not hinder the next fall.
    Paint(300, 250, 340, 260, c.colour);
    const FlightEnd end = Fly(0, 90, 320, 200);
    EXPECT_EQ(end.hitColour, c.colour);
    EXPECT_EQ(end.endY, 250);
    EXPECT_EQ(Screen.pixel[250][320], c.after);
  }
}

TEST_F(FlightTest, OtherColoursAreFlownThroughAndTakeTheTrail) {
  GroundFrom(300);
  // Each colour gets its own row, 213 to 225. The shell is still falling slower than one row a
  // step there, so it skips none of them.
  for (int colour : {3, 7, 8, 9, 12, 13, 14, 15})
    Paint(320, 210 + colour, 320, 210 + colour, colour);
  Fly(0, 90, 320, 200);
  // 12 is left out because it equals the trail colour and would prove nothing.
  for (int colour : {3, 7, 8, 9, 13, 14, 15})
    EXPECT_EQ(Screen.pixel[210 + colour][320], 12) << colour;
}

TEST_F(FlightTest, ErasingFlightRetracesAndBlackensTheTrail) {
  GroundFrom(300);
  Wind = -7;
  // Specks of colour 3 do not stop a shell, so both flights can cross them on the same path.
  for (int x = 20; x < 620; x += 7) Screen.pixel[100 + x % 150][x] = 3;
  const FlightEnd shot = Fly(600, 60, 100, 290);
  const int trail = Count(0, 0, 639, 349, 12);
  // Makes sure there is a real trail, or the zero count after erasing would pass without any
  // drawing.
  ASSERT_GT(trail, 300);
  const FlightEnd erased = Fly(600, 60, 100, 290, 0);
  EXPECT_EQ(erased.endX, shot.endX);
  EXPECT_EQ(erased.endY, shot.endY);
  EXPECT_EQ(Count(0, 0, 639, 349, 12), 0);
}

TEST_F(FlightTest, TheFiringTankIsNotExempt) {
  GroundFrom(260);
  PlaceTank(1, 10, 250);
  DrawTank(1);
  // FlyShell is not told who fires, so a shell dropped from 12 rows above the tank's centre stops
  // on that tank's own fill.
  const FlightEnd end = Fly(0, 90, TankX[1], static_cast<int16_t>(TankY[1] - 12));
  EXPECT_EQ(end.hitColour, 4);
  EXPECT_EQ(end.endX, TankX[1]);
}

TEST_F(FlightTest, AShellThroughAHoleInTheFloorEndsBelowTheField) {
  GroundFrom(300);
  // The hole goes down to row 337, and the bar rows painted below it are in colours that do not
  // stop a shell, so nothing ends the fall before BelowField.
  Paint(310, 300, 330, 337, 0);
  Paint(1, 338, 638, 338, 8);
  Paint(1, 339, 638, 349, 7);
  const FlightEnd end = Fly(0, 90, 320, 200);
  EXPECT_FALSE(IsStopColour(end.hitColour));
  EXPECT_GE(end.endY, BelowField);
  EXPECT_EQ(end.endX, 320);
}

TEST_F(FlightTest, StepCounterWrapsAsSigned16Bits) {
  GroundFrom(201);
  Fly(0, 90, 320, 200, 0);
  const int steps = FlightSteps;
  FlightSteps = 32767;
  Fly(0, 90, 320, 200, 0);
  // The first step turns 32767 into -32768 and the others count up from there: 27 steps would end
  // at -32742.
  EXPECT_EQ(FlightSteps, -32768 + steps - 1);
}

TEST_F(FlightTest, StepScaleTwoDoublesStepAndGravity) {
  GroundFrom(301);
  Fly(999, 90, 320, 300);
  const int single = FlightSteps;
  FlightSteps = 0;
  FlyShell(999, 90, 320, 300, 8, 2, false, false);
  // Twice the distance a step with matching gravity follows the same path in half the steps.
  EXPECT_NEAR(FlightSteps, single / 2, 2);
  // The last argument was false, so no trail in colour 8 may appear.
  EXPECT_EQ(Count(0, 0, 639, 349, 8), 0);
}

TEST_F(FlightTest, TonesWrapTo16BitsForAnySpeed) {
  SettingValue[SpeakerSound] = 1;
  GroundFrom(300);
  FlyShell(100, 90, 320, 290, 12, 1, true, true);
  FlyShell(-32768, 90, 320, 200, 12, 1, true, true);
  std::vector<int> tones;
  for (const auto& e : backend.events)
    if (e.kind == TestBackend::Event::Tone) tones.push_back(e.value);
  ASSERT_GE(tones.size(), 4u);
  EXPECT_EQ(tones[0], 400);   // 2 * 100 + 200
  EXPECT_EQ(tones[1], 1100);  // 5 * 100 + 600
  // -65336 and -163240 wrapped to 16 bits and taken as unsigned.
  const auto second = tones.end() - 4;
  // Adding 65536 once to -65336 gives 200; adding it three times to -163240 gives 33368.
  EXPECT_EQ(second[0], 200);
  EXPECT_EQ(second[1], 33368);
}

TEST_F(FlightTest, OnlySpeakerSoundOneSoundsTheFlight) {
  GroundFrom(300);
  for (const int setting : {0, 1, 2, -1}) {
    SCOPED_TRACE(setting);
    SettingValue[SpeakerSound] = static_cast<int16_t>(setting);
    // Tones from the previous setting would otherwise be counted again.
    backend.events.clear();
    FlyShell(100, 90, 320, 290, 12, 1, true, true);
    EXPECT_EQ(backend.CountOf(TestBackend::Event::Tone) > 0, setting == 1);
  }
}

TEST(StopColours, AreTankFillsGroundAndTarget) {
  for (int c = 0; c < 16; ++c)
    EXPECT_EQ(IsStopColour(c), c == 1 || c == 2 || c == 4 || c == 5) << c;
}

}  // namespace
