/*
 * Exercises the bottom bar, the space prompt and the timed key read through the pixels, palette
 * levels, buffered keys and backend events they leave behind. Prompt and clock both draw a box in
 * colour 6 from (151, 340) to (488, 348) over the bar, so that colour there tells whether either
 * was shown. The timer keeps its state in the globals LastSecond and SecondsLeft between calls, so
 * a timer test sets them before its first read and may then move the clock by hand.
 */
#include <gtest/gtest.h>

#include "core/screen.h"
#include "platform/console/console.h"
#include "turns/turns.h"
#include "turns_fixture.h"

namespace {

bool LevelsAre(int entry, int red, int green, int blue) {
  const Levels levels = EntryLevels(entry);
  return levels.red == red && levels.green == green && levels.blue == blue;
}

using BottomBarTest = TurnsTest;

TEST_F(BottomBarTest, PaintsBarLineNamesAndBanner) {
  DrawBottomBar();
  EXPECT_EQ(ReadPixel(0, 338), 0);
  EXPECT_EQ(ReadPixel(1, 338), 8);
  EXPECT_EQ(ReadPixel(639, 338), 8);
  EXPECT_EQ(ReadPixel(1, 339), 7);
  EXPECT_EQ(ReadPixel(638, 349), 7);
  EXPECT_EQ(ReadPixel(639, 349), 0);
  EXPECT_TRUE(ShowsText(5, 341, "Player#1", 0));
  EXPECT_TRUE(ShowsText(555, 341, "Player#2", 0));
  EXPECT_TRUE(ShowsText(176, 340, "FLARNOX 3.0  Tanks, hills and gravity", 8));
}

TEST_F(BottomBarTest, NamesTheComputerByItsLevelAndAHumanByNumber) {
  SettingValue[Player1Kind] = 2;  // a level without a computer player: still a human
  AiStep[1] = 0;
  SettingValue[Player2Kind] = 3;
  // With kind 3 and step 9 the name ends in 3, so the digit follows the kind and not the step.
  AiStep[2] = 9;
  DrawBottomBar();
  EXPECT_TRUE(ShowsText(5, 341, "Player#1", 0));
  EXPECT_TRUE(ShowsText(555, 341, "DavuDedE3", 0));
}

using PromptTest = TurnsTest;

TEST_F(PromptTest, OffItOnlyEmptiesTheKeyBuffer) {
  SettingValue[SpacePrompt] = 0;
  backend.TypeAhead('a');
  backend.TypeAheadScan(Right);
  PressSpacePrompt();
  EXPECT_EQ(BufferedKeys(), 0);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(backend.CountOf(TestBackend::Event::Wait), 0);
  EXPECT_EQ(CountColour(151, 340, 488, 348, 6), 0);
}

TEST_F(PromptTest, OnlyOneShowsThePromptAndWaitsForSpace) {
  // The values 2 and -1 tell a comparison with 1 from a plain nonzero test.
  for (const int setting : {0, 1, 2, -1}) {
    SCOPED_TRACE(setting);
    SettingValue[SpacePrompt] = static_cast<int16_t>(setting);
    backend.events.clear();
    // Type holds the key back until the machine waits, unlike TypeAhead, so emptying the buffer at
    // the start can't swallow this Space.
    backend.Type(' ');
    PressSpacePrompt();
    EXPECT_EQ(backend.CountOf(TestBackend::Event::Wait) > 0, setting == 1);
    // A prompt that was not shown left the Space untyped.
    backend.Wait(0);
    EXPECT_EQ(BufferedKeys(), setting == 1 ? 0 : 1);
    while (KeyWaiting()) NextKey();
  }
}

// Remembers what the prompt box showed at the first pulse.
class SnapshotBackend : public TestBackend {
 public:
  void Wait(int ms) override {
    if (!snapshotTaken) {
      snapshot = Screen;
      snapshotTaken = true;
    }
    TestBackend::Wait(ms);
  }
  bool snapshotTaken = false;
  Surface snapshot;
};

TEST_F(PromptTest, ShowsTheBoxUntilSpaceAndThenRepaintsTheBar) {
  SnapshotBackend snapshotBackend;
  snapshotBackend.TypeAhead(' ');  // typed before the prompt: thrown away
  snapshotBackend.Type("a\r");
  snapshotBackend.TypeScan(Right);
  snapshotBackend.Type(' ');
  PressSpacePrompt();

  ASSERT_TRUE(snapshotBackend.snapshotTaken);
  const Surface during = snapshotBackend.snapshot;
  // ReadPixel and ShowsText look at Screen, so the final picture is saved before the snapshot
  // takes its place.
  const Surface after = Screen;
  Screen = during;
  EXPECT_EQ(ReadPixel(151, 340), 6);
  EXPECT_EQ(ReadPixel(488, 348), 6);
  EXPECT_TRUE(ShowsText(272, 341, "Press  Space", 15));
  Screen = after;
  EXPECT_TRUE(ShowsText(176, 340, "FLARNOX 3.0  Tanks, hills and gravity", 8));
  EXPECT_EQ(CountColour(151, 340, 488, 348, 6), 0);
  // a, Enter, the extended key's two halves, then Space: five pulses.
  EXPECT_EQ(snapshotBackend.CountOf(TestBackend::Event::Wait), 5);
  // Steps 4 to 8 have run, and a step sets red to five times and green to twice itself: 8 gives 40
  // and 16.
  EXPECT_TRUE(LevelsAre(6, 40, 16, 0));
}

TEST_F(PromptTest, PulseRunsFourToTenThenThreeAndEscClosesIt) {
  backend.Type("xxxxxxxx");
  backend.Type(Key::Esc);
  PressSpacePrompt();
  // Nine pulses: 4, 5, ... 10, 3, 4.
  EXPECT_EQ(backend.CountOf(TestBackend::Event::Wait), 9);
  EXPECT_TRUE(LevelsAre(6, 20, 8, 0));
  EXPECT_EQ(BufferedKeys(), 0);
}

class TimerTest : public TurnsTest {
 protected:
  void SetUp() override {
    TurnsTest::SetUp();
    SettingValue[SpeakerSound] = 0;
  }
  void StartTurn(int seconds) {
    SettingValue[TurnSeconds] = static_cast<int16_t>(seconds);
    // The clock never shows second 99, so the first read ticks at once and uses up the extra
    // second added below: for 5, the count goes from 6 to 5.
    LastSecond = 99;
    SecondsLeft = static_cast<int16_t>(seconds + 1);
  }
  int Clicks() const { return TonesOf(400); }
};

TEST_F(TimerTest, WithoutTurnTimeItJustWaitsForAKey) {
  for (int seconds : {0, -1}) {
    // For 0 this leaves SecondsLeft at 1, which a running clock would use up on its first tick;
    // 'a' instead of Enter shows that none ran.
    StartTurn(seconds);
    backend.Type('a');
    EXPECT_EQ(ReadKeyTimed(), 'a');
  }
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(CountColour(151, 340, 488, 348, 6), 0);
}

TEST_F(TimerTest, OneSecondShowsTwoAtOnceThenOneAndTimesOut) {
  StartTurn(1);
  EXPECT_EQ(ReadKeyTimed(), 13);
  EXPECT_EQ(SecondsLeft, 0);
  EXPECT_TRUE(ShowsText(268, 341, "Time Left: 1", 15));
  EXPECT_EQ(ReadPixel(151, 340), 6);
  // The clock starts at second 0, so the second tick pulses at 0 mod 8 + 3.
  EXPECT_EQ(LastSecond, 1);
  EXPECT_TRUE(LevelsAre(6, 15, 6, 0));
  // Speaker sound is off, yet every tick clicks, and the click is stopped.
  EXPECT_EQ(Clicks(), 2);
  EXPECT_EQ(backend.CountOf(TestBackend::Event::Tone), 2);
  EXPECT_GE(backend.CountOf(TestBackend::Event::ToneOff), 2);
}

TEST_F(TimerTest, FirstTickComesAtOnceWithTheFirstLevels) {
  StartTurn(5);
  backend.TypeAhead('a');
  EXPECT_EQ(ReadKeyTimed(), 'a');
  EXPECT_EQ(SecondsLeft, 5);
  EXPECT_TRUE(ShowsText(268, 341, "Time Left: 6", 15));
  // The pulse uses LastSecond from before the tick: 99 mod 8 + 3 = 6, so red is 30 and green 12.
  EXPECT_TRUE(LevelsAre(6, 30, 12, 0));
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(TimerTest, SecondsPassedBetweenCallsCountAsOneTick) {
  StartTurn(9);
  backend.TypeAhead('a');
  ReadKeyTimed();
  // A tick needs only a second other than LastSecond, however far off, so five seconds cost one: 9
  // to 8.
  backend.nowMs += 5000;
  backend.TypeAhead('b');
  EXPECT_EQ(ReadKeyTimed(), 'b');
  EXPECT_EQ(SecondsLeft, 8);
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(TimerTest, AKeyWaitingWithinTheSameSecondMakesNoTick) {
  StartTurn(9);
  backend.TypeAhead('a');
  ReadKeyTimed();
  backend.TypeAhead('b');
  EXPECT_EQ(ReadKeyTimed(), 'b');
  EXPECT_EQ(SecondsLeft, 9);
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(TimerTest, TimeoutWithAKeyWaitingGivesEnterAndLeavesTheKey) {
  StartTurn(0);
  SettingValue[TurnSeconds] = 3;
  // The forced first tick takes this to 0, and the timeout is reported before the buffer is read.
  SecondsLeft = 1;
  backend.TypeAhead('a');
  EXPECT_EQ(ReadKeyTimed(), 13);
  EXPECT_EQ(BufferedKeys(), 1);
  EXPECT_EQ(NextKey(), 'a');
}

TEST_F(TimerTest, AnExtendedKeyTakesTwoCallsAndEachMayTick) {
  StartTurn(9);
  backend.TypeAheadScan(Right);
  // A zero announces an extended key, and the next call gives its scan code.
  EXPECT_EQ(ReadKeyTimed(), 0);
  backend.nowMs += 1000;
  EXPECT_EQ(ReadKeyTimed(), Right);
  EXPECT_EQ(SecondsLeft, 8);
  EXPECT_EQ(Clicks(), 2);
}

}  // namespace
