// The game clock that paces the picture: it moves by the drawing work the
// game reports and by its waits, and is held to the wall clock so that the
// game runs at the speed of the machine it was made for.
#pragma once

#include <cstdint>

// Microseconds of a steady clock since the program started.
int64_t WallMicros();

class Pacer {
 public:
  // The game may run this far ahead of the wall clock before it must sleep.
  static constexpr int64_t FrameUs = 16'667;
  // A game that fell behind (a long computation, a key wait) starts afresh
  // from at most this far behind instead of rushing to catch up.
  static constexpr int64_t MaxDebtUs = 20'000;

  // The game clock now, drawn up to within MaxDebtUs of the wall clock.
  int64_t Now(int64_t wallUs);
  // Adds work done; true when the game clock is now more than a frame ahead
  // and the game should sleep.
  bool Advance(int64_t microseconds, int64_t wallUs);
  // How far the game clock is ahead of the wall clock (negative: behind).
  int64_t AheadOf(int64_t wallUs) const { return gameUs_ - wallUs; }

 private:
  int64_t gameUs_ = 0;
};
