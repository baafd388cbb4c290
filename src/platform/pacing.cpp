/*
 * Holds the picture's clock to the wall clock: wall time pulls a lagging game clock up, and
 * reported work pushes it ahead until a sleep is due.
 */
#include "platform/pacing.h"

#include <algorithm>
#include <chrono>

int64_t WallMicros() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

int64_t Pacer::Now(int64_t wallUs) {
  gameUs_ = std::max(gameUs_, wallUs - MaxDebtUs);
  return gameUs_;
}

bool Pacer::Advance(int64_t microseconds, int64_t wallUs) {
  Now(wallUs);
  if (microseconds > 0) gameUs_ += microseconds;
  return gameUs_ - wallUs > FrameUs;
}
