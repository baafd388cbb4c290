// A machine that never sleeps, for the programs that run game routines at
// full speed. Its clock starts at noon and moves only by the game's waits and
// drawing work, so a run repeats exactly. Every wait is answered with Space
// (the "Press Space" prompt waits), every blocking key read with Esc.
#pragma once

#include <cstdint>

#include "platform/console/backend.h"

class SleeplessBackend : public QuietBackend {
 public:
  static constexpr int64_t NoonMs = 12 * 3600 * 1000;

  SleeplessBackend() {
    InstallBackend(this);
    ClearKeyBuffer();
  }
  ~SleeplessBackend() override {
    ClearKeyBuffer();
    InstallBackend(nullptr);
  }
  SleeplessBackend(const SleeplessBackend&) = delete;
  SleeplessBackend& operator=(const SleeplessBackend&) = delete;

  void RestartClock() {
    nowUs_ = NoonMs * 1000;
    ClearKeyBuffer();
  }

  void BlockForKey() override { PushKey(27, 0); }
  void Wait(int ms) override {
    nowUs_ += int64_t{ms} * 1000;
    if (BufferedKeys() == 0) PushKey(' ', 0);
  }
  int64_t TimeOfDayMs() override { return nowUs_ / 1000 % (24 * 3600 * 1000); }
  void Pace(int64_t microseconds) override { nowUs_ += microseconds; }

 private:
  int64_t nowUs_ = NoonMs * 1000;
};
