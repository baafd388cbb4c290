// The in-process machines of the tests stop a routine that never ends: each
// budget fails the test by name and throws out of the routine at once.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "test_backend.h"

namespace {

TEST(TestBudgetTest, AnEndlessRoutineStopsAndFailsNamingTheBudgetSpent) {
  const struct {
    // Text the failure message must contain. It ties each case to one budget, so a routine stopped
    // by a different one does not pass.
    const char* spent;
    std::function<void(TestBackend&)> endless;
  } cases[] = {
      {"ms of virtual time",
       [](TestBackend&) {
         for (;;) WaitMs(100);
       }},
      {"ms of virtual time",
       [](TestBackend&) {
         // No wait is called here, yet the time budget is the one expected to run out: drawing
         // pixels must cost virtual time as well.
         for (;;) WritePixel(1, 1, 4);
       }},
      {"recorded events",
       [](TestBackend&) {
         // The pitch alternates 100, 200, 100, so no two calls in a row ask for the same tone.
         for (int hz = 100;; hz = 300 - hz) SpeakerTone(hz);
       }},
      {"keys handed out",
       [](TestBackend& machine) {
         for (int k = 0; k < 3000; ++k) machine.Type('a');
         for (;;) NextKey();
       }},
  };
  OpenScreen(4, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spent);
    // A fresh machine for each case keeps what one routine spent from counting against the next.
    TestBackend machine;
    bool stopped = false;
    EXPECT_NONFATAL_FAILURE(
        {
          try {
            c.endless(machine);
          } catch (const TestBudget::Spent&) {
            // Reached only through the exception, which is caught inside the macro's statement so
            // that the failure can still be checked afterwards.
            stopped = true;
          }
        },
        c.spent);
    EXPECT_TRUE(stopped);
  }
}

TEST(TestBudgetTest, ATestMayRaiseItsBudget) {
  TestBackend machine;
  machine.budget.virtualMs = 10 * machine.budget.virtualMs;
  for (int k = 0; k < 20; ++k) WaitMs(3600 * 1000);
  EXPECT_EQ(machine.CountOf(TestBackend::Event::Wait), 20);
}

}  // namespace
