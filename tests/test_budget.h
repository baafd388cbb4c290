// How much a routine under test may ask of the in-process machines of the
// tests: virtual time (waits, clock reads and drawing work), recorded events
// and keys handed out. A fault that keeps a routine going (a flight that
// never comes down, a reply out of step) runs into one of these at once and
// fails the test, naming the budget, instead of filling the memory or the
// night. The defaults are far above what any test needs; a test that needs
// more raises the one it needs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

class TestBudget {
 public:
  // Thrown where the budget runs out, so that the routine stops at once.
  struct Spent : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // The most a test uses now: 13 minutes of virtual time (shots over
  // extreme fields), 2,000 events, 62 keys.
  int64_t virtualMs = 4LL * 3600 * 1000;
  int64_t events = 100'000;
  int64_t keys = 2'000;

  // Counts afresh: a machine that runs one routine after another (the soak's
  // matches) gives each the whole budget.
  void Restart() { spentUs_ = events_ = keys_ = 0; }

  void SpendMs(int64_t ms) { SpendUs(ms * 1000); }
  void SpendUs(int64_t us) {
    if (us > 0) spentUs_ += us;
    if (spentUs_ / 1000 > virtualMs) RunOut(std::to_string(virtualMs) + " ms of virtual time");
  }
  void SpendEvent() {
    if (++events_ > events) RunOut(std::to_string(events) + " recorded events");
  }
  void SpendKey() {
    if (++keys_ > keys) RunOut(std::to_string(keys) + " keys handed out");
  }

 private:
  [[noreturn]] static void RunOut(const std::string& what) {
    const std::string why = "the test's budget of " + what +
                            " ran out: the routine under test does not end (raise the "
                            "budget if it really needs more)";
    ADD_FAILURE() << why;
    throw Spent(why);
  }

  int64_t spentUs_ = 0;
  int64_t events_ = 0;
  int64_t keys_ = 0;
};
