// Start-up: a display that cannot be had ends with one line and exit code 0;
// every match starts on the match palette.
#include <gtest/gtest.h>

#include "platform/surface/surface.h"
#include "settings/title_screen.h"
#include "shell/startup.h"
#include "test_backend.h"

namespace {

TEST(StartupDisplay, ARefusedDisplayEndsWithTheSetUpErrorAndCodeZero) {
  TestBackend machine;
  machine.displayAvailable = false;
  EXPECT_EQ(TestBackend::StopCode([] { OpenGraphics(); }), 0);
  ASSERT_EQ(machine.CountOf(TestBackend::Event::Console), 1);
  for (const auto& event : machine.events) {
    if (event.kind == TestBackend::Event::Console) {
      EXPECT_EQ(event.text, "Graphics Set Up Error.");
    }
  }
}

// A match starts on a surface opened anew, whatever the title screen's palette
// was: four entries get the match's levels (95 acts as 31), entry 6 its own
// register's brown, and the rest their opening colours.
TEST(StartupDisplay, EveryMatchStartsOnTheMatchPalette) {
  TestBackend machine;
  OpenGraphics();
  SetGreyPalette(5);
  CloseScreen();
  OpenGraphics();
  SetMatchPalette();
  struct Case {
    int entry, red, green, blue;
  } cases[] = {{0, 11, 11, 11}, {2, 10, 31, 19},  {5, 60, 40, 25}, {13, 30, 20, 10},
               {6, 42, 42, 0},  {1, 0, 0, 42},    {3, 0, 42, 42},  {7, 42, 42, 42},
               {8, 21, 21, 21}, {14, 63, 63, 21}, {15, 63, 63, 63}};
  for (const Case& c : cases) {
    const Levels l = EntryLevels(c.entry);
    EXPECT_EQ(l.red, c.red) << "entry " << c.entry;
    EXPECT_EQ(l.green, c.green) << "entry " << c.entry;
    EXPECT_EQ(l.blue, c.blue) << "entry " << c.entry;
  }
}

}  // namespace
