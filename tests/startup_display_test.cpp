// A display that cannot be had: the one line the game says, and exit code 0.
#include <gtest/gtest.h>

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

}  // namespace
