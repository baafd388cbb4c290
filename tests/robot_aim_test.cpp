#include <gtest/gtest.h>

#include <cstdlib>

#include "ballistics/ballistics.h"
#include "core/colours.h"
#include "core/helpers.h"
#include "core/screen.h"
#include "platform/console/console.h"
#include "robot/robot.h"
#include "turns/turns.h"
#include "turns_fixture.h"

namespace {

// What a search should find, worked out trial by trial from the rules: the
// sweep from a0 down, the own-tank miss, the direct hit ending it, and trials
// that leave through the bottom of the field left out.
struct Search {
  int16_t angle = 0;
  int16_t bestMiss = 9999;
  int hitColour = 0;
  int16_t steps = 0;
  int stopX = 0;
  int lastColour = 0;
  int trials = 0;
};

Search ReferenceSearch(int p, int q, int a0, int16_t power) {
  Search s;
  s.stopX = TankX[p];
  FlightSteps = 1;
  int a = a0;
  do {
    ++s.trials;
    const Offset m = BarrelOffset(static_cast<int16_t>(a), 11.5, 7.5);
    const FlightEnd end =
        FlyShell(power, static_cast<int16_t>(a), static_cast<int16_t>(TankX[p] + m.dx),
                 static_cast<int16_t>(TankY[p] + m.dy), 8, 2, false, false);
    s.lastColour = end.hitColour;
    if (IsStopColour(end.hitColour)) {
      int miss = TankX[q] - end.endX;
      if (end.hitColour == TankColor[p]) miss = 999;
      const bool direct = end.hitColour == TankColor[q];
      if (direct || std::abs(miss) < std::abs(s.bestMiss)) {
        s = {static_cast<int16_t>(a),
             static_cast<int16_t>(miss),
             end.hitColour,
             FlightSteps,
             end.endX,
             end.hitColour,
             s.trials};
      }
      if (direct) break;
    }
    a -= AiStep[p];
  } while (a >= 1);
  return s;
}

class RobotTest : public TurnsTest {
 protected:
  static constexpr int64_t SeedMs = 12 * 3600 * 1000 + 4321;

  void SetUp() override {
    TurnsTest::SetUp();
    SettingValue[SpeakerSound] = 0;
  }
  void MakeComputer(int player, int level) {
    SettingValue[player] = static_cast<int16_t>(level);
    AiStep[player] = static_cast<int16_t>(4 * level - 3);
  }
  void Seed() {
    backend.nowMs = SeedMs - 1;
    SeedRandom();
  }
  // Runs a search from a known seed and leaves the random generator where the
  // search began, for the test to draw the same numbers.
  void Aim(int p) {
    Seed();
    RobotAim(p, 3 - p, Angle[p], Power[p]);
    Seed();
  }
};

TEST_F(RobotTest, RechargesBelowFortyFiveAndFiresNothing) {
  FlatField();
  MakeComputer(1, 1);
  Energy[1] = 44;
  RobotTurn(1, 2);
  EXPECT_EQ(Energy[1], 69);
  EXPECT_TRUE(TurnSpent);
  EXPECT_EQ(LastKey, 13);
  EXPECT_EQ(FlightSteps, 0);
  EXPECT_EQ(Angle[1], 75);
}

TEST_F(RobotTest, AimsAndFiresFromFortyFive) {
  FlatField();
  MakeComputer(1, 6);
  Energy[1] = 45;
  Seed();
  RobotTurn(1, 2);
  EXPECT_FALSE(TurnSpent);
  EXPECT_NE(FlightSteps, 0);
  EXPECT_EQ(Energy[1], 45);
  EXPECT_NE(AiBestMiss[1], 0);
}

TEST_F(RobotTest, PowerIsCorrectedByHalfThePreviousMissWithinBounds) {
  struct Case {
    int player;
    int16_t bestMiss, energy, power, expected;
  } cases[] = {
      {1, 0, 100, 450, 450},  {1, 0, 30, 450, 300},   {1, 120, 100, 450, 510},
      {2, -7, 100, 450, 453}, {1, -7, 100, 450, 447}, {2, 120, 100, 450, 390 + 10},
      {1, 0, 100, 380, 400},  {1, 0, 100, 730, 700},  {1, 0, 50, 620, 500},
      {2, 0, 100, 999, 700},
  };
  FlatField();
  for (const Case& c : cases) {
    MakeComputer(c.player, 1);
    AiBestMiss[c.player] = c.bestMiss;
    Energy[c.player] = c.energy;
    Power[c.player] = c.power;
    backend.TypeAhead(27);  // the search stops at its first look, the power set
    RobotAim(c.player, 3 - c.player, Angle[c.player], Power[c.player]);
    EXPECT_EQ(Power[c.player], c.expected) << c.player << " " << c.bestMiss << " " << c.power;
  }
}

TEST_F(RobotTest, EscWhileThinkingStopsAtOnceAndLeavesTheBar) {
  FlatField();
  MakeComputer(1, 1);
  DrawBottomBar();
  backend.TypeAhead(27);
  RobotTurn(1, 2);
  EXPECT_EQ(LastKey, 27);
  EXPECT_EQ(FlightSteps, 1);
  EXPECT_EQ(Angle[1], 75);
  EXPECT_TRUE(ShowsText(272, 341, "Thinking....", 15));
  EXPECT_TRUE(ShowsText(5, 341, "DavuDedE1", 15));
  EXPECT_EQ(ReadPixel(151, 340), 6);
}

TEST_F(RobotTest, OtherKeysWhileThinkingChangeNothing) {
  FlatField();
  MakeComputer(2, 2);
  Aim(2);
  const int16_t quietAngle = Angle[2];
  const int16_t quietMiss = AiBestMiss[2];
  Angle[2] = 115;
  AiBestMiss[2] = 0;
  backend.TypeAtLook('x');
  Aim(2);
  EXPECT_EQ(Angle[2], quietAngle);
  EXPECT_EQ(AiBestMiss[2], quietMiss);
  EXPECT_EQ(LastKey, 'x');
}

// What the whole aim should come to, drawing the random numbers in the order
// of the rules: start offset, dirt draw, fallback jitter, aim error.
struct Aimed {
  Search search;
  int16_t angle;
  bool fallback;
};

Aimed ExpectedAim(int p, int16_t startAngle, int16_t power) {
  const int a0 = 180 - RandomBelow(AiStep[p]);
  const Search s = ReferenceSearch(p, 3 - p, a0, power);
  if (SettingValue[DirtAndBoreShots] == 1) RandomBelow(100);
  int angle = s.angle;
  const bool fallback =
      std::abs(TankX[p] - s.stopX) < std::abs(s.bestMiss) || s.lastColour == TankColor[p];
  if (fallback) angle = startAngle + RandomBelow(7) - 3;
  if (SettingValue[p] > 3) {
    const int k = SettingValue[p] - 3;
    angle += RandomBelow(4 * k) - 2 * k;
  }
  return {s, static_cast<int16_t>(angle), fallback};
}

TEST_F(RobotTest, SweepsFromTheStartAngleAndDrawsRandomNumbersInOrder) {
  struct Case {
    int player, level;
    int16_t dirtAndBore;
  } cases[] = {{1, 1, 0}, {1, 1, 1}, {2, 2, 0}, {1, 4, 0}, {2, 4, 1}, {1, 6, 1}, {2, 6, 0}};
  for (const Case& c : cases) {
    FlatField(10, 50);
    MakeComputer(c.player, c.level);
    SettingValue[DirtAndBoreShots] = c.dirtAndBore;
    Angle[c.player] = 100;
    AiBestMiss[c.player] = 0;
    Aim(c.player);
    const int16_t steps = FlightSteps;
    const Aimed expected = ExpectedAim(c.player, 100, Power[c.player]);
    EXPECT_EQ(steps, FlightSteps) << c.player << " level " << c.level;
    EXPECT_EQ(AiBestMiss[c.player], expected.search.bestMiss) << c.player << " level " << c.level;
    EXPECT_EQ(Angle[c.player], expected.angle) << c.player << " level " << c.level;
    const int error = Angle[c.player] - (expected.fallback ? 100 : expected.search.angle);
    const int k = c.level > 3 ? c.level - 3 : 0;
    EXPECT_GE(error, expected.fallback ? -3 - 2 * k : -2 * k);
    EXPECT_LE(error, expected.fallback ? 3 + 2 * k - (k > 0) : (k > 0 ? 2 * k - 1 : 0));
  }
}

TEST_F(RobotTest, LevelOneSearchStopsAtTheFirstDirectHitAndRestoresTheBar) {
  FlatField(10, 50);
  MakeComputer(1, 1);
  SettingValue[DirtAndBoreShots] = 0;
  DrawBottomBar();
  const int64_t pacedBefore = backend.pacedMicroseconds;
  Aim(1);
  RandomBelow(1);
  const Search expected = ReferenceSearch(1, 2, 180, 450);
  ASSERT_EQ(expected.hitColour, TankColor[2]);
  EXPECT_LT(expected.trials, 180);
  EXPECT_EQ(Angle[1], expected.angle);
  EXPECT_EQ(AiBestMiss[1], expected.bestMiss);
  EXPECT_FALSE(DirtShot || BoreShot);
  // One pulse of the bar per trial, each charged a display retrace.
  EXPECT_GE(backend.pacedMicroseconds - pacedBefore, 17'000 * expected.trials);
  EXPECT_TRUE(ShowsText(5, 341, "DavuDedE1", 0));
  EXPECT_EQ(CountColour(151, 340, 488, 348, 6), 0);
}

TEST_F(RobotTest, DirtShotWhenTheDrawIsBelowTenAfterALongSearch) {
  for (bool lowDraw : {true, false}) {
    // A clock whose dirt draw, after the start offset, falls as wanted.
    int64_t ms = SeedMs;
    for (;; ms += 10) {
      backend.nowMs = ms - 1;
      SeedRandom();
      RandomBelow(1);
      if ((RandomBelow(100) < 10) == lowDraw) break;
    }
    FlatField(10, 50);
    MakeComputer(1, 1);
    DirtShot = BoreShot = false;
    backend.nowMs = ms - 1;
    SeedRandom();
    RobotAim(1, 2, Angle[1], Power[1]);
    EXPECT_EQ(DirtShot, lowDraw);
    EXPECT_FALSE(BoreShot);
  }
}

class RobotFieldTest : public RobotTest {
 protected:
  // The opponent's column without its tank: no trial can hit it directly.
  void HideTank(int player) {
    SetFill(1, 0);
    FillRect(TankX[player] - 11, FieldTop - 20, TankX[player] + 11, FieldTop - 1);
  }
  // The miss of player 1's trial at that angle and power.
  static int TrialMiss(int16_t angle, int16_t power) {
    const Offset m = BarrelOffset(angle, 11.5, 7.5);
    const FlightEnd end = FlyShell(power, angle, static_cast<int16_t>(TankX[1] + m.dx),
                                   static_cast<int16_t>(TankY[1] + m.dy), 8, 2, false, false);
    return TankX[2] - end.endX;
  }
  // Both tanks in the sky with nothing under them.
  void Groundless() {
    PlaceTank(1, 10);
    PlaceTank(2, 50);
    DrawTank(1);
    DrawTank(2);
  }
};

// Searches whose every trial meets the field at its first step, so each can
// be worked out by hand: the muzzle lies round(11.5 cos A), round(-7.5 sin A)
// from the tank's centre (105, 291), the one step goes 0.006 * 450 further
// along the barrel, and the stop x is cut to a whole pixel. The opponent
// stands at x = 505.
TEST_F(RobotFieldTest, HandWorkedSearchesOnAFieldMetAtTheFirstStep) {
  struct Case {
    const char* what;
    int level, startAngle, fill;
    int16_t steps, bestMiss;
  } cases[] = {
      // A = -37: 105 + round(9.18) + 2.16 = 116.16, so 116 and a miss of 389;
      // the only trial flies although its angle is below 1.
      {"a start angle below 1 still flies its trial", 60, -37, 2, 2, 389},
      // A = 178 down to 3 in steps of 5, 36 trials; the flattest ones, from
      // 23 down, stop at 105 + 11 + 2.5..2.7 = 118.
      {"the sweep keeps the smallest miss", 2, 178, 2, 37, 387},
      // A = 178: 105 - 11 - 2.70 = 91.30 meets the opponent's colour.
      {"a direct hit ends the search at its first trial", 2, 178, 1, 2, 414},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetFill(1, c.fill);
    FillRect(1, 22, 638, 337);
    HighestGround = 22;
    Groundless();
    MakeComputer(1, c.level);
    AiBestMiss[1] = 0;
    int64_t ms = SeedMs;
    for (;; ms += 10) {
      backend.nowMs = ms - 1;
      SeedRandom();
      if (180 - RandomBelow(AiStep[1]) == c.startAngle) break;
    }
    backend.nowMs = ms - 1;
    SeedRandom();
    RobotAim(1, 2, Angle[1], Power[1]);
    EXPECT_EQ(Power[1], 450);
    EXPECT_EQ(FlightSteps, c.steps);
    EXPECT_EQ(AiBestMiss[1], c.bestMiss);
  }
}

// Level 1 against a hidden opponent on flat ground: at these powers two or
// three trials of the sweep come down equally near it, and the first of them,
// the one with the largest angle, is the one aimed with.
TEST_F(RobotFieldTest, TheEarlierOfTrialsWithEqualMissesStays) {
  struct Case {
    int16_t power, earlier, later, miss, laterMiss;
  } cases[] = {
      {450, 147, 17, 0, 0},
      {457, 50, 39, -2, 2},
      {432, 136, 69, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "power " << c.power);
    FlatField(10, 50);
    HideTank(2);
    ASSERT_EQ(TrialMiss(c.earlier, c.power), c.miss);
    ASSERT_EQ(TrialMiss(c.later, c.power), c.laterMiss);
    MakeComputer(1, 1);
    SettingValue[DirtAndBoreShots] = 0;
    // The power correction brings 450 to the case's power.
    Power[1] = 450;
    AiBestMiss[1] = static_cast<int16_t>(2 * (c.power - 450));
    Aim(1);
    EXPECT_EQ(Power[1], c.power);
    EXPECT_EQ(Angle[1], c.earlier);
    EXPECT_EQ(AiBestMiss[1], c.miss);
  }
}

TEST_F(RobotFieldTest, GroundHitEarlyInTheSearchGivesABoreShot) {
  for (int dirtAndBore : {1, 0, 2, -1}) {
    FlatField(45, 32);
    HideTank(2);
    MakeComputer(1, 1);
    SettingValue[DirtAndBoreShots] = static_cast<int16_t>(dirtAndBore);
    DirtShot = BoreShot = false;
    AiBestMiss[1] = 0;
    Aim(1);
    RandomBelow(1);
    const Search expected = ReferenceSearch(1, 2, 180, 450);
    ASSERT_EQ(expected.hitColour, 2);
    ASSERT_LE(expected.steps, 200);
    EXPECT_EQ(Angle[1], expected.angle);
    EXPECT_EQ(DirtShot, dirtAndBore == 1);
    EXPECT_EQ(BoreShot, dirtAndBore == 1);
  }
}

// Level 60 flies one trial only; a clock that makes it 45 degrees sends it up
// and to the right into a wall of ground or of the sky target's colour. Where
// the wall begins sets the trial's length, so the search ends on 200 or 201
// steps exactly, on either side of the choice.
TEST_F(RobotFieldTest, DirtAndBoreChoiceTurnsBetween200And201Steps) {
  struct Case {
    int wall;
    int16_t steps;
    bool lowDraw, dirt, bore;
  } cases[] = {
      // Not ground: only the dirt draw below 10 decides, and only past 200.
      {Colour::TargetBody, 200, true, false, false},
      {Colour::TargetBody, 201, true, true, false},
      // Ground: a bore shot up to 200 steps, nothing past them.
      {Colour::Ground, 200, false, true, true},
      {Colour::Ground, 201, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wall " << c.wall << ", " << c.steps << " steps");
    Groundless();
    MakeComputer(1, 60);
    SettingValue[DirtAndBoreShots] = 1;
    AiBestMiss[1] = 0;
    const Offset muzzle = BarrelOffset(45, 11.5, 7.5);
    int wallX = 300;
    for (; wallX <= 638; ++wallX) {
      SetFill(1, c.wall);
      FillRect(wallX, 22, 638, 250);
      FlightSteps = 1;
      FlyShell(450, 45, static_cast<int16_t>(TankX[1] + muzzle.dx),
               static_cast<int16_t>(TankY[1] + muzzle.dy), 8, 2, false, false);
      if (FlightSteps == c.steps) break;
      SetFill(1, Colour::Sky);
      FillRect(wallX, 22, 638, 250);
    }
    ASSERT_LE(wallX, 638);
    int64_t ms = SeedMs;
    for (;; ms += 10) {
      backend.nowMs = ms - 1;
      SeedRandom();
      if (180 - RandomBelow(AiStep[1]) == 45 && (RandomBelow(100) < 10) == c.lowDraw) break;
    }
    backend.nowMs = ms - 1;
    SeedRandom();
    DirtShot = BoreShot = false;
    RobotAim(1, 2, Angle[1], Power[1]);
    ASSERT_EQ(FlightSteps, c.steps);
    // It came down at the wall, near the opponent: no fallback.
    EXPECT_NEAR(AiBestMiss[1], TankX[2] - wallX, 1);
    EXPECT_EQ(DirtShot, c.dirt);
    EXPECT_EQ(BoreShot, c.bore);
    SetFill(1, Colour::Sky);
    FillRect(1, 22, 638, 337);
  }
}

TEST_F(RobotFieldTest, OwnTankCountsAsAMissOf999AndFallsBack) {
  for (const int dirtAndBore : {1, 0, 2, -1}) {
    SCOPED_TRACE(dirtAndBore);
    Groundless();
    MakeComputer(1, 1);
    SettingValue[DirtAndBoreShots] = static_cast<int16_t>(dirtAndBore);
    DirtShot = BoreShot = false;
    Energy[1] = 10;  // too weak to reach the opponent
    Angle[1] = 75;
    Power[1] = 450;
    AiBestMiss[1] = 0;
    Aim(1);
    EXPECT_EQ(Power[1], 100);
    EXPECT_EQ(AiBestMiss[1], 999);
    RandomBelow(1);
    if (dirtAndBore == 1) RandomBelow(100);
    EXPECT_EQ(Angle[1], 75 + RandomBelow(7) - 3);
    // Only 1 lets the fallback choose a bore shot.
    EXPECT_EQ(DirtShot, dirtAndBore == 1);
    EXPECT_EQ(BoreShot, dirtAndBore == 1);
  }
}

// A shell that leaves through the bottom is left out of the search; when no
// trial meets anything the search falls back and leaves no correction.
TEST_F(RobotFieldTest, TrialsThatFallOutOfTheFieldAreLeftOut) {
  Groundless();
  SetFill(1, 0);
  FillRect(TankX[1] - 11, TankY[1] - 8, TankX[1] + 11, TankY[1] + 8);
  MakeComputer(1, 1);
  SettingValue[DirtAndBoreShots] = 0;
  Energy[1] = 10;
  Angle[1] = 75;
  Aim(1);
  EXPECT_EQ(AiBestMiss[1], 0);
  RandomBelow(1);
  EXPECT_EQ(Angle[1], 75 + RandomBelow(7) - 3);
  EXPECT_FALSE(DirtShot || BoreShot);
}

}  // namespace
