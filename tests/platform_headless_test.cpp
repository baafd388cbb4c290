/*
 * Drives the headless backend with short scripts and checks when each key is typed, how virtual
 * time moves, and which frames and log lines come out. Machine parses the script and installs the
 * backend, so the console functions called afterwards reach it; it must stay alive for as long as
 * they are used. The distinction behind most tests is whether the game waits for a key, only looks
 * for one, or just lets time pass. A run ends by throwing Ended, which carries the exit code.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "journal/png_frame.h"
#include "platform/console/console.h"
#include "platform_headless_fixture.h"

TEST_F(HeadlessTest, TypesOneKeyAtATimeWhenTheGameWaitsForOne) {
  auto machine = Machine("a Up Enter");
  EXPECT_EQ(NextKey(), 'a');
  // Up is not typed ahead: the script gives out its next key only when the game waits again.
  EXPECT_EQ(BufferedKeys(), 0);
  EXPECT_EQ(NextKey(), 0);
  EXPECT_EQ(NextKey(), 72);
  EXPECT_EQ(NextKey(), 13);
  try {
    NextKey();
    FAIL() << "the script was used up";
  } catch (const ScriptedMachine::Ended& end) {
    EXPECT_EQ(end.code, 99);
  }
}

TEST_F(HeadlessTest, ALookTypesOnlyPollKeys) {
  auto machine = Machine("a poll:b");
  // The look finds nothing because the next script key is a plain one. Once that has been read,
  // the poll key is next, and a look is enough to type it.
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(NextKey(), 'a');
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(NextKey(), 'b');
}

TEST_F(HeadlessTest, ThrowingWaitingKeysAwayEatsNoScriptKey) {
  // A game clears its buffer with this kind of loop. The look types nothing, so the loop ends at
  // once and Space is still there for the real wait.
  auto machine = Machine("Space");
  while (KeyWaiting()) NextKey();
  EXPECT_EQ(NextKey(), ' ');
}

TEST_F(HeadlessTest, WaitingForAKeyMovesTheClockToTheKeysTime) {
  auto machine = Machine("wait:1500 a wait:200 wait:300 b");
  EXPECT_EQ(NextKey(), 'a');
  EXPECT_EQ(machine->NowMs(), Noon + 1500);
  EXPECT_EQ(NextKey(), 'b');
  // Waits in a row add up: 1500 + 200 + 300.
  EXPECT_EQ(machine->NowMs(), Noon + 2000);
}

TEST_F(HeadlessTest, WaitsTypeAKeyOnceItsTimeHasCome) {
  auto machine = Machine("wait:300 b");
  int waits = 0;
  while (!KeyWaiting()) {
    WaitMs(125);
    ++waits;
  }
  // Two waits reach only 250 ms; the third reaches 375 and passes the key's time of 300.
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(NextKey(), 'b');
}

TEST_F(HeadlessTest, ALoopPollingTheClockGetsTheKeyOnTime) {
  auto machine = Machine("wait:2000 Enter");
  PaceDrawing(1000);
  const int firstSecond = ClockSeconds();
  do {
    // Nothing in this loop waits, so the time up to the key has to pass through its clock reads.
    ClockSeconds();
    SpeakerOff();
  } while (!KeyWaiting());
  EXPECT_EQ(firstSecond, 0);
  EXPECT_NEAR(static_cast<double>(machine->NowMs()), Noon + 2000, 2);
  EXPECT_EQ(NextKey(), 13);
}

TEST_F(HeadlessTest, AClockReadBetweenDrawingsTypesNothing) {
  auto machine = Machine("Space");
  PaceDrawing(1000);
  // Seeding reads the clock once, with drawing on either side. That must not be taken for a loop
  // waiting on a key, or Space would be typed too early.
  SeedRandom();
  PaceDrawing(1000);
  EXPECT_EQ(BufferedKeys(), 0);
  EXPECT_EQ(NextKey(), ' ');
}

TEST_F(HeadlessTest, AGroupIsTypedAllAtOnce) {
  auto machine = Machine("{ a Left c } d { poll:x y }");
  EXPECT_EQ(NextKey(), 'a');
  // Left and c are two keystrokes, though reading them takes three calls, because Left gives 0 and
  // then 75.
  EXPECT_EQ(BufferedKeys(), 2);
  EXPECT_EQ(NextKey(), 0);
  EXPECT_EQ(NextKey(), 75);
  EXPECT_EQ(NextKey(), 'c');
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(NextKey(), 'd');
  // The group begins with a poll key, so one look types all of it, including the plain y.
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(BufferedKeys(), 2);
}

TEST_F(HeadlessTest, ASnapIsTakenWhenTheGameNextWaitsForAKey) {
  auto machine = Machine("snap:one a wait:100 snap:two");
  WritePixel(5, 6, 9);
  EXPECT_FALSE(KeyWaiting());
  // A look does not set off the snap; only the wait in NextKey does.
  EXPECT_FALSE(std::filesystem::exists(FramePath("one")));
  EXPECT_EQ(NextKey(), 'a');
  EXPECT_TRUE(std::filesystem::exists(FramePath("one")));
  WritePixel(5, 6, 10);
  // This wait runs through the pause, takes the second snap and then finds the script used up. The
  // pixel changed to 10 beforehand, so the frame shows when it was taken.
  EXPECT_THROW(NextKey(), ScriptedMachine::Ended);
  const e2e::Picture two = ReadFrame(FramePath("two"));
  ASSERT_FALSE(two.index.empty());
  EXPECT_EQ(two.IndexAt(5, 6), 10);
  EXPECT_TRUE(std::filesystem::exists(FramePath("final")));
}

TEST_F(HeadlessTest, TheEndOfTheScriptEndsTheRunWithCode99) {
  auto machine = Machine("a");
  EXPECT_EQ(NextKey(), 'a');
  EXPECT_THROW(NextKey(), ScriptedMachine::Ended);
  EXPECT_TRUE(std::filesystem::exists(FramePath("final")));
  // The time is noon in milliseconds, 12 * 3600 * 1000: typing a key takes no virtual time.
  EXPECT_EQ(ReadFile(LogPath()), "{\"t\":43200000,\"ev\":\"exit\",\"code\":99}\n");
}

// The prompt's timed wait: a wait, then a look at the keyboard.
TEST_F(HeadlessTest, ATimedWaitWithTheScriptUsedUpEndsTheRunOnceTheLastWaitPassed) {
  auto machine = Machine("a wait:1000");
  EXPECT_EQ(NextKey(), 'a');
  int waits = 0;
  try {
    for (;;) {
      WaitMs(125);
      ++waits;
      KeyWaiting();
    }
  } catch (const ScriptedMachine::Ended& end) {
    EXPECT_EQ(end.code, 99);
  }
  // 8 * 125 ms is exactly the script's last wait of 1000 ms.
  EXPECT_EQ(waits, 8);
  EXPECT_EQ(machine->NowMs(), Noon + 1000);
}

// A beep's wait, a summary's pause: the game does not wait for the keyboard
// there, so nothing is typed, and with the script used up time just passes.
TEST_F(HeadlessTest, APlainWaitTypesNothingAndLetsTimePass) {
  auto machine = Machine("a b");
  EXPECT_EQ(NextKey(), 'a');
  SpeakerTone(600);
  WaitMs(25);
  SpeakerOff();
  EXPECT_EQ(BufferedKeys(), 0);
  PaceDrawing(1000);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(NextKey(), 'b');
  WaitMs(4000);
  WaitMs(4000);
  // The three waits alone make up the time; the paced drawing adds nothing to the clock.
  EXPECT_EQ(machine->NowMs(), Noon + 25 + 8000);
  EXPECT_THROW(NextKey(), ScriptedMachine::Ended);
}

// Only a look that follows the wait at once is a timed wait for a key.
TEST_F(HeadlessTest, ALookRightAfterAWaitTypesTheNextKey) {
  struct Case {
    const char* what;
    // What the game does between the wait and the look. Drawing or using the speaker breaks the
    // link between them, and the key stays in the script.
    void (*between)();
    bool typed;
  } cases[] = {
      {"nothing", [] {}, true},
      {"drawing", [] { PaceDrawing(1000); }, false},
      {"a tone", [] { SpeakerTone(600); }, false},
      {"the speaker off", [] { SpeakerOff(); }, false},
  };
  for (const Case& c : cases) {
    auto machine = Machine("a");
    WaitMs(125);
    c.between();
    EXPECT_EQ(KeyWaiting(), c.typed) << c.what;
    ClearKeyBuffer();
  }
}

TEST_F(HeadlessTest, LimitsStopARunWithCode99AndSayWhich) {
  struct Case {
    const char* what;
    // Each case sets the limit it tests low and the other to 1,000,000 ms, so only one can stop
    // the run. Four waits of 300 ms pass 1000, and three drawings of 17 ms pass 50.
    int64_t maxMs, maxWorkMs;
    void (*work)();
    const char* line;
  } cases[] = {
      {"virtual time", 1000, 1000 * 1000, [] { WaitMs(300); },
       "flarnox-headless: stopped after 1000 ms of virtual time (--max-ms)\n"},
      {"clock reads between drawings", 1000, 1000 * 1000,
       [] {
         PaceDrawing(0);
         ClockSeconds();
       },
       "flarnox-headless: stopped after 1000 ms of virtual time (--max-ms)\n"},
      {"drawing work", 1000 * 1000, 50, [] { PaceDrawing(17'000); },
       "flarnox-headless: stopped after 50 ms of the game's drawing work (--max-work-ms)\n"},
  };
  for (const Case& c : cases) {
    HeadlessSetup setup;
    setup.maxMs = c.maxMs;
    setup.maxWorkMs = c.maxWorkMs;
    setup.logPath = LogPath();
    ScriptedMachine machine(std::move(setup));
    testing::internal::CaptureStderr();
    int calls = 0;
    try {
      // The cap on calls makes a limit that does not work fail the test instead of hanging it.
      for (; calls < 1'000'000; ++calls) c.work();
    } catch (const ScriptedMachine::Ended& end) {
      EXPECT_EQ(end.code, 99) << c.what;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.what;
    EXPECT_LT(calls, 1'000'000) << c.what;
    // Only the end of the log is compared, because the time of the stop differs between cases.
    EXPECT_TRUE(ReadFile(LogPath()).ends_with(",\"ev\":\"exit\",\"code\":99}\n")) << c.what;
  }
}

TEST_F(HeadlessTest, LogsTheSpeakerProgramsConsoleAndEnd) {
  auto machine = Machine("wait:10000");
  SpeakerTone(400);
  // Repeating the tone that already sounds adds no log line, and neither does switching off a
  // silent speaker.
  SpeakerTone(400);
  SpeakerTone(-1);
  SpeakerOff();
  SpeakerOff();
  WaitMs(5);
  RunProgram("remac.exe", "-S2 -@ kaboom.sou");
  ConsoleLine("say \"hi\"\\\x01\xB0");
  try {
    EndProgram(3);
    FAIL() << "the program did not end";
  } catch (const ScriptedMachine::Ended& end) {
    EXPECT_EQ(end.code, 3);
  }
  EXPECT_EQ(ReadFile(LogPath()),
            "{\"t\":43200000,\"ev\":\"tone\",\"hz\":400}\n"
            "{\"t\":43200000,\"ev\":\"tone\",\"hz\":65535}\n"
            "{\"t\":43200000,\"ev\":\"off\"}\n"
            "{\"t\":43200005,\"ev\":\"run\",\"program\":\"remac.exe\",\"line\":\"-S2 -@ "
            "kaboom.sou\"}\n"
            "{\"t\":43200005,\"ev\":\"console\",\"text\":\"say \\\"hi\\\"\\\\\\u0001\\u00b0\"}\n"
            "{\"t\":43200005,\"ev\":\"exit\",\"code\":3}\n");
  EXPECT_TRUE(std::filesystem::exists(FramePath("final")));
}

TEST_F(HeadlessTest, FramesHoldColourIndicesAndThePaletteInEffect) {
  // The levels 10, 95 and 19 must come out as 40, 125 and 77, with 95 cut to its low six bits, 31.
  // The palette is set before the frame is written, as the file holds the one in effect at that
  // moment.
  SetPaletteLevels(2, 10, 95, 19);
  MapPaletteEntry(6, 6);
  WritePixel(0, 0, 2);
  WritePixel(639, 349, 15);
  WritePixel(320, 100, 6);
  const std::string path = (dir_ / "frame.png").string();
  ASSERT_TRUE(WriteFramePng(path, Screen));

  const e2e::Picture frame = ReadFrame(path);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 350);
  EXPECT_EQ(frame.bitDepth, 8);
  EXPECT_EQ(frame.colourType, PNG_COLOR_TYPE_PALETTE);
  // Must hold before colour indexes the palette.
  ASSERT_EQ(frame.palette.size(), 16u);
  ASSERT_FALSE(frame.index.empty());
  const auto colour = [&](int entry) {
    const e2e::Rgb8& c = frame.palette[static_cast<size_t>(entry)];
    return std::vector<int>{c.red, c.green, c.blue};
  };
  EXPECT_EQ(colour(0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(colour(2), (std::vector<int>{40, 125, 77}));
  EXPECT_EQ(colour(6), (std::vector<int>{170, 170, 0}));
  EXPECT_EQ(colour(8), (std::vector<int>{85, 85, 85}));
  EXPECT_EQ(colour(15), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(frame.IndexAt(0, 0), 2);
  EXPECT_EQ(frame.IndexAt(639, 349), 15);
  EXPECT_EQ(frame.IndexAt(320, 100), 6);
  EXPECT_EQ(frame.IndexAt(321, 100), 0);
}
