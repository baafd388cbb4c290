/*
 * Paces drawing by a game clock that wall time pulls along, and rests loops that only poll,
 * doubling the pause from 1 ms up to 50.
 */
#include "platform/pacing/pacing.h"

#include <algorithm>
#include <chrono>

#include "platform/pacing/clock.h"

int64_t WallMicros() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

int64_t Pacer::Now(int64_t wallUs) {
  gameUs_ = std::max(gameUs_, wallUs - MaxDebtUs);
  return gameUs_;
}

int IdleRest::RestMs(int64_t wallUs) {
  if (polls_ == 1) sinceUs_ = wallUs;
  if (polls_ < PollsBeforeRest) return 0;
  polls_ = 0;
  // Looks spread this thinly are no tight loop, so the pause starts over.
  if (wallUs - sinceUs_ >= WindowUs) {
    restMs_ = 0;
    return 0;
  }
  restMs_ = std::clamp(restMs_ * 2, 1, LongestRestMs);
  // At 980 ms into a second, a 32 ms rest is cut to 20.
  const int64_t untilNextSecond = 1000 - LocalTimeOfDayMs() % 1000;
  return static_cast<int>(std::min<int64_t>(restMs_, untilNextSecond));
}

bool Pacer::Advance(int64_t microseconds, int64_t wallUs) {
  Now(wallUs);
  if (microseconds > 0) gameUs_ += microseconds;
  return gameUs_ - wallUs > FrameUs;
}
