/*
 * Checks the console functions the game calls for keys, random numbers, sound, programs and error
 * stops, and then the backend that passes calls on to another. The console functions take no
 * machine as an argument: a test creates a TestBackend first, feeds it keys or sets its clock,
 * calls the functions, and reads back the events it recorded. The forwarding test instead wraps a
 * backend that notes its calls and compares the whole list.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/backend.h"
#include "platform/console/console.h"
#include "test_backend.h"

TEST(Console, KeyWithoutCharacterGivesZeroThenScanCode) {
  TestBackend machine;
  machine.TypeAheadScan(72);
  machine.TypeAhead('a');
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(NextKey(), 0);
  // The key is only half read here: its scan code is still owed, so a key must count as waiting
  // until the second read.
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(NextKey(), 72);
  EXPECT_EQ(NextKey(), 'a');
  EXPECT_FALSE(KeyWaiting());
}

// Twenty keys are typed, 'a' to 't'. The first fifteen, 'a' to 'o', are kept in order and the last
// five are lost; nothing older is overwritten.
TEST(Console, BufferHoldsFifteenKeystrokes) {
  TestBackend machine;
  for (int i = 0; i < 20; ++i) machine.TypeAhead(static_cast<uint8_t>('a' + i));
  EXPECT_EQ(BufferedKeys(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(NextKey(), 'a' + i);
  // With the buffer empty, a sixteenth read would wait for good, so the test machine throws
  // instead.
  EXPECT_THROW(NextKey(), TestBackend::OutOfKeys);
}

TEST(Console, RandomBelowRepeatsForTheSameClockAndStaysInRange) {
  TestBackend machine;
  SeedRandom();
  std::vector<int> first;
  for (int i = 0; i < 5; ++i) first.push_back(RandomBelow(100));
  // Reading the clock moves it on, so it has to be set back before seeding again, or the second
  // seed would differ from the first.
  machine.nowMs = 12 * 3600 * 1000;  // the same time of day again
  SeedRandom();
  std::vector<int> again;
  for (int i = 0; i < 5; ++i) again.push_back(RandomBelow(100));
  EXPECT_EQ(first, again);
  // A limit of zero or less has no value below it to return, and gives 0.
  EXPECT_EQ(RandomBelow(0), 0);
  EXPECT_EQ(RandomBelow(-5), 0);
  for (int i = 0; i < 1000; ++i) {
    const int r = RandomBelow(7);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 7);
  }
}

TEST(Console, RandomGeneratorKnownValues) {
  TestBackend machine;
  machine.nowMs = -1;  // the clock read adds 1: seed 0
  SeedRandom();
  // seed 0 -> 1 -> 134775814 -> ...: high 32 bits of seed * 1000
  EXPECT_EQ(RandomBelow(1000), 0);
  // 134775814 * 1000 / 2^32 is about 31.38, and the fraction is dropped.
  EXPECT_EQ(RandomBelow(1000), 31);
}

TEST(Console, SpeakerIgnoresEighteenHertzAndBelowAndTakesUnsigned) {
  TestBackend machine;
  SpeakerTone(18);
  SpeakerTone(19);
  SpeakerTone(-1);
  // The tone of 18 leaves no event, so the first one recorded is 19. The count is asserted because
  // the next lines index the events.
  ASSERT_EQ(machine.CountOf(TestBackend::Event::Tone), 2);
  EXPECT_EQ(machine.events[0].value, 19);
  // The frequency is taken as 16 bits without a sign, which turns -1 into 65535.
  EXPECT_EQ(machine.events[1].value, 65535);
}

TEST(Console, RunProgramSplitsTheCommandLineAtSpaces) {
  TestBackend machine;
  RunProgram("remac.exe", "-S2 -@ kaboom.sou");
  ASSERT_EQ(machine.Runs().size(), 1u);
  EXPECT_EQ(machine.Runs()[0]->text, "remac.exe");
  EXPECT_EQ(machine.Runs()[0]->args, (std::vector<std::string>{"-S2", "-@", "kaboom.sou"}));
}

TEST(Console, ErrorStopWritesItsLineAndEndsWithTheCode) {
  TestBackend machine;
  try {
    ErrorStop(106, 0x0001'0A2F);
    // Reached only if ErrorStop returns, which it must not do: the backend's exit leaves it by an
    // exception.
    FAIL();
  } catch (const TestBackend::Exited& e) {
    EXPECT_EQ(e.code, 106);
  }
  // The address is printed as two halves of four hex digits: 0x00010A2F gives 0001 and 0A2F.
  EXPECT_EQ(machine.ConsoleLines(), std::vector<std::string>{"Runtime error 106 at 0001:0A2F."});
}

TEST(Console, UpperCaseOnlyTouchesLetters) {
  EXPECT_EQ(UpperCase('r'), 'R');
  EXPECT_EQ(UpperCase('R'), 'R');
  EXPECT_EQ(UpperCase(','), ',');
  EXPECT_EQ(UpperCase(0), 0);
}

namespace {

// A machine that notes every service asked of it, with what it was given.
class NotingBackend final : public Backend {
 public:
  // One entry for each call, in order, with its arguments written into the text.
  std::vector<std::string> calls;

  // The comma operator notes the call and then yields the answer. Services that return a value
  // give a fixed one, so the test can tell that the answer came back through the outer backend.
  bool OpenDisplay() override { return Note("OpenDisplay"), false; }
  void ShowText() override { Note("ShowText"); }
  void Look() override { Note("Look"); }
  void BlockForKey() override { Note("BlockForKey"); }
  bool KeyWaiting() override { return Note("KeyWaiting"), true; }
  uint8_t NextKey() override { return Note("NextKey"), 42; }
  void Wait(int ms) override { Note("Wait " + std::to_string(ms)); }
  int64_t TimeOfDayMs() override { return Note("TimeOfDayMs"), 1234; }
  int64_t PeekClockMs() override { return Note("PeekClockMs"), 99; }
  void ReplayClock(int64_t gameMs) override { Note("ReplayClock " + std::to_string(gameMs)); }
  void Pace(int64_t microseconds) override { Note("Pace " + std::to_string(microseconds)); }
  void Tone(uint16_t hz) override { Note("Tone " + std::to_string(hz)); }
  void ToneOff() override { Note("ToneOff"); }
  void Run(const std::string& program, const std::vector<std::string>& args) override {
    // Only the first argument is noted, and at() throws when there is none, so a call needs at
    // least one.
    Note("Run " + program + " " + args.at(0));
  }
  void ConsoleClear() override { Note("ConsoleClear"); }
  void ConsoleLine(std::string_view text) override { Note("ConsoleLine " + std::string(text)); }
  // Ends the process at once, so it can only be called inside a death test and leaves no note.
  [[noreturn]] void Exit(int code) override { std::_Exit(code); }

 private:
  void Note(const std::string& call) { calls.push_back(call); }
};

}  // namespace

// Backend's services are pure, so this compiles only while the base forwards
// every one of them; here each must reach the inner backend, unchanged.
TEST(ForwardingBackendTest, EveryServiceGoesOnToTheInnerBackend) {
  NotingBackend inner;
  ForwardingBackend outer(inner);
  // Calls go through the base type, as the game makes them, so the overrides are what is tested.
  Backend& backend = outer;
  EXPECT_FALSE(backend.OpenDisplay());
  backend.ShowText();
  backend.Look();
  backend.BlockForKey();
  EXPECT_TRUE(backend.KeyWaiting());
  EXPECT_EQ(backend.NextKey(), 42);
  backend.Wait(5);
  EXPECT_EQ(backend.TimeOfDayMs(), 1234);
  EXPECT_EQ(backend.PeekClockMs(), 99);
  backend.ReplayClock(3);
  backend.Pace(77);
  backend.Tone(440);
  backend.ToneOff();
  backend.Run("remac.exe", {"bang"});
  backend.ConsoleClear();
  backend.ConsoleLine("text");
  // Comparing the whole list also catches a call that is forwarded twice, out of order or to the
  // wrong service.
  EXPECT_EQ(inner.calls,
            (std::vector<std::string>{
                "OpenDisplay", "ShowText", "Look", "BlockForKey", "KeyWaiting", "NextKey", "Wait 5",
                "TimeOfDayMs", "PeekClockMs", "ReplayClock 3", "Pace 77", "Tone 440", "ToneOff",
                "Run remac.exe bang", "ConsoleClear", "ConsoleLine text"}));
  // Runs in a child process, so the test itself survives the exit.
  EXPECT_EXIT(backend.Exit(7), testing::ExitedWithCode(7), "");
}
