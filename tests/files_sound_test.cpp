/*
 * Checks the sound calls by the events they leave in a recording backend, then by a real child
 * process. The first fixture turns both sound settings on and compares event kinds, values and
 * command lines; its loops clear the event list before a new case, because the backend keeps
 * adding to it. The second works in a temporary directory with a backend that really starts the
 * player, so a shell script named remac.exe can write down the arguments that reached it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings_table.h"
#include "files_temp_dir.h"
#include "platform/sdl/launch.h"
#include "sound/sound.h"
#include "test_backend.h"

namespace {

using Kind = TestBackend::Event::Kind;

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SettingValue[SpeakerSound] = 1;
    SettingValue[DigitalSound] = 1;
  }
  std::vector<Kind> Kinds() const {
    std::vector<Kind> kinds;
    for (const auto& e : machine.events) kinds.push_back(e.kind);
    return kinds;
  }

  TestBackend machine;
};

TEST_F(SoundTest, PlayToneSoundsOnlyWhenTheSpeakerSettingIsOne) {
  // Nonzero is not enough: 2 and -1 mute the tone just as 0 does.
  for (int setting : {0, 1, 2, -1}) {
    machine.events.clear();
    SettingValue[SpeakerSound] = static_cast<int16_t>(setting);
    PlayTone(440);
    EXPECT_EQ(machine.CountOf(Kind::Tone), setting == 1 ? 1 : 0) << setting;
  }
  machine.events.clear();
  SettingValue[SpeakerSound] = 1;
  // The pitch arrives as an unsigned 16-bit value, so -1 becomes 65536 - 1 = 65535.
  PlayTone(-1);
  ASSERT_EQ(machine.events.size(), 1u);
  EXPECT_EQ(machine.events[0].value, 65535);
}

TEST_F(SoundTest, ErrorBeepTakes25MillisecondsEvenWhenSilent) {
  ErrorBeep();
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Tone, Kind::Wait, Kind::ToneOff}));
  EXPECT_EQ(machine.events[0].value, 600);
  EXPECT_EQ(machine.events[1].value, 25);

  machine.events.clear();
  SettingValue[SpeakerSound] = 2;
  ErrorBeep();
  // With the tone muted the wait moves up to index 0, and the beep keeps its length.
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Wait, Kind::ToneOff}));
  EXPECT_EQ(machine.events[0].value, 25);
}

TEST_F(SoundTest, PlayClipRunsThePlayerWithTheExactCommandLine) {
  const struct {
    const char* name;
    const char* variant;
    std::vector<std::string> args;
  } cases[] = {
      {"kaboom", "2", {"-S2", "-@", "kaboom.sou"}},
      {"kaboom", "1", {"-S1", "-@", "kaboom.sou"}},
      {"game$ove", "3", {"-S3", "-@", "game$ove.sou"}},
      {"Ill_be_b", "4", {"-S4", "-@", "Ill_be_b.sou"}},
  };
  for (const auto& c : cases) {
    machine.events.clear();
    PlayClip(c.name, c.variant);
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::ToneOff, Kind::Run}));
    ASSERT_EQ(machine.Runs().size(), 1u);
    EXPECT_EQ(machine.Runs()[0]->text, "remac.exe");
    EXPECT_EQ(machine.Runs()[0]->args, c.args) << c.name;
  }
}

TEST_F(SoundTest, PlayClipSwitchesTheSpeakerOffEvenWithDigitalSoundOff) {
  for (int setting : {0, 2, -1}) {
    machine.events.clear();
    SettingValue[DigitalSound] = static_cast<int16_t>(setting);
    PlayClip("bang", "4");
    EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::ToneOff}) << setting;
  }
}

}  // namespace

namespace {

// Runs programs for real through the platform's launcher and waits for them.
class LaunchingBackend : public TestBackend {
 public:
  void Run(const std::string& program, const std::vector<std::string>& args) override {
    // Recorded before the launch, so a player that cannot be started still counts as one run.
    TestBackend::Run(program, args);
    const auto child = StartProgram(program, args);
    // Waiting for the child's end keeps two clips in order and lets a test read the script's
    // output straight afterwards.
    if (!child) return;
    while (!ProgramEnded(*child)) usleep(1000);
  }
};

class ClipLaunchTest : public GameDirectoryTest {
 protected:
  void SetUp() override {
    GameDirectoryTest::SetUp();
    SettingValue[DigitalSound] = 1;
  }
  LaunchingBackend machine;
};

TEST_F(ClipLaunchTest, ThePlayerInTheCurrentDirectoryGetsTheClipArguments) {
  // The brackets show where an argument ends, and >> adds the second clip's output to the first's.
  WriteFile("remac.exe", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >>ran.txt\n");
  std::filesystem::permissions("remac.exe", std::filesystem::perms::owner_all);
  PlayClip("game$ove", "3");
  PlayClip("kaboom", "1");
  EXPECT_EQ(ReadFile("ran.txt"), "[-S3][-@][game$ove.sou][-S1][-@][kaboom.sou]");
}

TEST_F(ClipLaunchTest, AMissingPlayerIsSkippedSilently) {
  PlayClip("bang", "4");
  EXPECT_EQ(machine.Runs().size(), 1u);
  EXPECT_TRUE(machine.ConsoleLines().empty());
}

}  // namespace
