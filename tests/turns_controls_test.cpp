/*
 * Checks the angle and power read-outs and the special keys by typing keys ahead, making a call
 * and comparing the globals, tones and pixels it leaves. A read-out takes keys until one ends it
 * and leaves that key in LastKey, so a queue of adjusting keys must close with Enter (13). A move
 * key typed in a read-out acts as it does in HandleSpecialKey, which turns the key into 13 when it
 * carries it out and leaves it as typed when it refuses. The case tables run many cases on one
 * match state, so a pass first sets what it depends on.
 */
#include <gtest/gtest.h>

#include "core/helpers.h"
#include "platform/console/console.h"
#include "turns/turns.h"
#include "turns_fixture.h"

namespace {

class ControlsTest : public TurnsTest {
 protected:
  void SetUp() override {
    TurnsTest::SetUp();
    FlatField();
    // Setting up may record events of its own; the counts are to hold only what the test causes.
    backend.events.clear();
  }
  bool PointerShown(int player) const {
    const Offset offset = BarrelOffset(Angle[player], 9, 7);
    return ReadPixel(TankX[player] + offset.dx, TankY[player] + offset.dy) == 14;
  }
};

TEST_F(ControlsTest, AngleKeysAndTheirBounds) {
  // Right lowers the angle and Left raises it, by 1 or with Ctrl by 5. A step past 0 or 180 is cut
  // to the bound with one beep: 3 - 5 gives 0.
  struct Case {
    int16_t angle;
    uint8_t scan;
    int16_t expected;
    int beeps;
  } cases[] = {
      {90, Right, 89, 0}, {90, Left, 91, 0},   {90, CtrlRight, 85, 0}, {90, CtrlLeft, 95, 0},
      {0, Right, 0, 1},   {180, Left, 180, 1}, {3, CtrlRight, 0, 1},   {178, CtrlLeft, 180, 1},
      {90, Home, 90, 0},  {90, Up, 90, 0},
  };
  for (const Case& c : cases) {
    Angle[1] = c.angle;
    backend.events.clear();
    backend.TypeAheadScan(c.scan);
    backend.TypeAhead(13);
    EditAngle(1);
    EXPECT_EQ(Angle[1], c.expected) << c.angle << " " << int{c.scan};
    EXPECT_EQ(backend.Beeps(), c.beeps) << c.angle << " " << int{c.scan};
    EXPECT_EQ(LastKey, 13);
  }
}

TEST_F(ControlsTest, AngleReadOutTurnsGreyAndLeavesThePointerOnTheTank) {
  Angle[2] = 120;
  backend.TypeAheadScan(CtrlLeft);
  backend.TypeAhead(13);
  EditAngle(2);
  EXPECT_TRUE(ShowsText(555, 1, "Angle: 125", 8));
  // The pointer of the last pass, drawn before the last key turned it.
  const Offset offset = BarrelOffset(120, 9, 7);
  EXPECT_EQ(ReadPixel(TankX[2] + offset.dx, TankY[2] + offset.dy), 14);
  EXPECT_EQ(ReadPixel(TankX[2], TankY[2]), 14);
}

TEST_F(ControlsTest, AngleReadOutEnds) {
  // On a PC keyboard the scan code of Down, 80, is also the letter P. LastKey is the same for
  // both, so the beep is what tells the arrow from the unknown letter.
  struct Case {
    bool extended;
    uint8_t key;
    uint8_t lastKey;
    int beeps;
  } cases[] = {{true, Down, Down, 0}, {false, 'P', 'P', 1}, {false, 27, 27, 1}, {false, 13, 13, 0}};
  for (const Case& c : cases) {
    backend.events.clear();
    if (c.extended) {
      backend.TypeAheadScan(c.key);
    } else {
      backend.TypeAhead(c.key);
    }
    EditAngle(1);
    EXPECT_EQ(LastKey, c.lastKey) << int{c.key};
    EXPECT_EQ(backend.Beeps(), c.beeps) << int{c.key};
    EXPECT_EQ(BufferedKeys(), 0);
  }
}

TEST_F(ControlsTest, PowerKeysAndTheirBounds) {
  // The ceiling is the smaller of 999 and ten times the energy, so energy 30 holds the power at
  // 300. Ctrl steps by 10, and a step cut short at either end beeps once: 995 + 10 gives 999.
  struct Case {
    int16_t power, energy;
    uint8_t scan;
    int16_t expected;
    int beeps;
  } cases[] = {
      {450, 100, Right, 451, 0},    {450, 100, Left, 449, 0},  {450, 100, CtrlRight, 460, 0},
      {450, 100, CtrlLeft, 440, 0}, {999, 100, Right, 999, 1}, {995, 100, CtrlRight, 999, 1},
      {300, 30, Right, 300, 1},     {0, 100, Left, 0, 1},      {5, 100, CtrlLeft, 0, 1},
      {450, 100, Down, 450, 0},     {450, 100, Home, 450, 0},
  };
  for (const Case& c : cases) {
    Power[1] = c.power;
    Energy[1] = c.energy;
    backend.events.clear();
    backend.TypeAheadScan(c.scan);
    backend.TypeAhead(13);
    EditPower(1, false);
    EXPECT_EQ(Power[1], c.expected) << c.power << " " << int{c.scan};
    EXPECT_EQ(backend.Beeps(), c.beeps) << c.power << " " << int{c.scan};
    EXPECT_TRUE(ShowsText(5, 10, "Power: " + IntToText(c.expected), 8));
  }
}

TEST_F(ControlsTest, DisplayOnlyPassCutsThePowerAndReadsNoKey) {
  // The starting power of 450 is over the ceiling of 10 * 30 = 300, so the pass cuts it and beeps,
  // and leaves Up in LastKey without reading the waiting key.
  Energy[1] = 30;
  backend.TypeAhead('x');
  EditPower(1, true);
  EXPECT_EQ(Power[1], 300);
  EXPECT_EQ(backend.Beeps(), 1);
  EXPECT_EQ(LastKey, Up);
  EXPECT_EQ(BufferedKeys(), 1);
  EXPECT_TRUE(ShowsText(5, 10, "Power: 300", 8));
}

TEST_F(ControlsTest, PowerReadOutEnds) {
  // Up's scan code, 72, is the letter H as well, the same pairing as Down and P above.
  struct Case {
    bool extended;
    uint8_t key;
    uint8_t lastKey;
    int beeps;
  } cases[] = {{true, Up, Up, 0}, {false, 'H', 'H', 1}, {false, 27, 27, 1}, {false, 13, 13, 0}};
  for (const Case& c : cases) {
    backend.events.clear();
    if (c.extended) {
      backend.TypeAheadScan(c.key);
    } else {
      backend.TypeAhead(c.key);
    }
    EditPower(1, false);
    EXPECT_EQ(LastKey, c.lastKey) << int{c.key};
    EXPECT_EQ(backend.Beeps(), c.beeps) << int{c.key};
  }
}

TEST_F(ControlsTest, PowerReadsTheScanCodeThroughTheTimer) {
  SettingValue[TurnSeconds] = 5;
  LastSecond = 99;
  SecondsLeft = 6;
  backend.TypeAheadScan(Right);
  backend.TypeAhead(13);
  EditPower(1, false);
  EXPECT_EQ(Power[1], 451);
  // One tick only: zero, scan code and Enter are all read within the second that took the count
  // from 6 to 5.
  EXPECT_EQ(SecondsLeft, 5);
}

TEST_F(ControlsTest, TimeRunningOutEndsTheReadOutSilently) {
  SettingValue[TurnSeconds] = 1;
  LastSecond = 99;
  SecondsLeft = 2;
  // Two ticks take the count from 2 to 0 and the read hands back Enter, so the read-out ends as if
  // the player had pressed it.
  EditAngle(1);
  EXPECT_EQ(LastKey, 13);
  EXPECT_EQ(backend.Beeps(), 0);
  EXPECT_EQ(Angle[1], 75);
}

TEST_F(ControlsTest, SpecialKeysAllowedAndRefused) {
  // A bore shot sets DirtShot as well, and a strike adds 4 shots at once. A refused key beeps
  // twice and an unknown one once; both stay as typed.
  struct Case {
    uint8_t key;
    int16_t dirtAndBore, strike;
    bool dirt, bore, strikeShot;
    uint8_t after;
    int beeps, shots;
  } cases[] = {
      {'B', 1, 1, true, true, false, 13, 0, 0},
      {'b', 1, 1, true, true, false, 13, 0, 0},
      {'D', 1, 1, true, false, false, 13, 0, 0},
      {'d', 1, 1, true, false, false, 13, 0, 0},
      {'B', 0, 1, false, false, false, 'B', 2, 0},
      {'D', 0, 1, false, false, false, 'D', 2, 0},
      {'Q', 1, 1, false, false, true, 13, 0, 4},
      {'q', 1, 1, false, false, true, 13, 0, 4},
      {'Q', 1, 0, false, false, false, 'Q', 2, 0},
      {'x', 1, 1, false, false, false, 'x', 1, 0},
      // Only 1 allows them; any other value refuses them like 0.
      {'B', 2, 1, false, false, false, 'B', 2, 0},
      {'D', -1, 1, false, false, false, 'D', 2, 0},
      {'Q', 1, 2, false, false, false, 'Q', 2, 0},
      {'Q', 1, -1, false, false, false, 'Q', 2, 0},
      {27, 1, 1, false, false, false, 27, 1, 0},
      {13, 1, 1, false, false, false, 13, 0, 0},
  };
  for (const Case& c : cases) {
    SettingValue[DirtAndBoreShots] = c.dirtAndBore;
    SettingValue[RandomStrike] = c.strike;
    // Cleared so that a flag set by an earlier case can't pass for this one's.
    DirtShot = BoreShot = StrikeShot = TurnSpent = false;
    Shots[1] = 0;
    backend.events.clear();
    uint8_t key = c.key;
    HandleSpecialKey(key, 1);
    EXPECT_EQ(key, c.after) << c.key;
    EXPECT_EQ(DirtShot, c.dirt) << c.key;
    EXPECT_EQ(BoreShot, c.bore) << c.key;
    EXPECT_EQ(StrikeShot, c.strikeShot) << c.key;
    EXPECT_EQ(backend.Beeps(), c.beeps) << c.key;
    EXPECT_EQ(Shots[1], c.shots) << c.key;
    EXPECT_FALSE(TurnSpent) << c.key;
  }
}

TEST_F(ControlsTest, RechargeTakesAllTwentyFiveRisingSteps) {
  Energy[1] = 90;
  uint8_t key = 'r';
  HandleSpecialKey(key, 1);
  EXPECT_EQ(key, 13);
  EXPECT_EQ(Energy[1], 100);
  EXPECT_TRUE(TurnSpent);
  // (900 - 420) / 20 + 1 = 25 tones, each sounded once, though the energy is only ten short of
  // full and stops at 100.
  for (int hz = 420; hz <= 900; hz += 20) EXPECT_EQ(TonesOf(hz), 1) << hz;
  EXPECT_EQ(backend.Beeps(), 0);
  EXPECT_TRUE(ShowsText(150, 6, "Status 100%", 0));
}

TEST_F(ControlsTest, MovesAndTheirEdges) {
  // A move is two columns or nothing: from 3 or 61 it would land on 1 or 63, so it is refused
  // instead of shortened.
  struct Case {
    uint8_t key;
    int16_t column, expected;
    int beeps;
  } cases[] = {
      {',', 4, 2, 0},
      {',', 3, 3, 2},
      {'.', 60, 62, 0},
      {'.', 61, 61, 2},
  };
  for (const Case& c : cases) {
    PlaceTank(2, c.column);
    TurnSpent = false;
    backend.events.clear();
    LastKey = c.key;
    HandleSpecialKey(LastKey, 2);
    EXPECT_EQ(TankColumn[2], c.expected) << c.key << c.column;
    EXPECT_EQ(TankX[2], 10 * c.expected + 5);
    EXPECT_EQ(backend.Beeps(), c.beeps) << c.key << c.column;
    EXPECT_EQ(TurnSpent, c.beeps == 0);
    EXPECT_EQ(LastKey, c.beeps == 0 ? 13 : c.key);
  }
}

TEST_F(ControlsTest, MovingSwitchedOffBeepsTwiceAndAnyOtherValueMoves) {
  for (const int setting : {0, 1, 2, -1}) {
    SCOPED_TRACE(setting);
    PlaceTank(1, 10);
    SettingValue[TankMoving] = static_cast<int16_t>(setting);
    backend.events.clear();
    TurnSpent = false;
    uint8_t key = '.';
    HandleSpecialKey(key, 1);
    EXPECT_EQ(TankColumn[1], setting == 0 ? 10 : 12);
    EXPECT_EQ(TurnSpent, setting != 0);
    if (setting == 0) {
      EXPECT_EQ(backend.Beeps(), 2);
    }
  }
}

TEST_F(ControlsTest, AMoveFromEitherReadOutShowsTheTankAtOnce) {
  for (bool fromPower : {false, true}) {
    FlatField();
    backend.TypeAhead('.');
    if (fromPower) {
      EditPower(1, false);
    } else {
      EditAngle(1);
    }
    EXPECT_EQ(TankColumn[1], 12) << fromPower;
    EXPECT_EQ(LastKey, 13);
    EXPECT_TRUE(TurnSpent);
    EXPECT_EQ(ReadPixel(TankX[1], TankY[1] + 3), 4) << fromPower;
    // The old centre, 10 * 10 + 5 = 105, must be background again, now that the tank stands at
    // 125.
    EXPECT_EQ(ReadPixel(105, TankY[1] + 3), 0) << fromPower;
    TurnSpent = false;
  }
}

}  // namespace
