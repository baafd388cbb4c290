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

// Spots a loop that only looks at the keyboard or the clock: so many looks
// within WindowUs, with no drawing in between, are a loop waiting for
// something. It is rested for a growing pause, so that an idle game costs
// next to nothing.
class IdleRest {
 public:
  static constexpr int PollsBeforeRest = 256;
  static constexpr int64_t WindowUs = 1'000;
  static constexpr int LongestRestMs = 50;

  // Counts a look. False for a loop already found idle that is not due for
  // its next rest: not even the clock need be read, as reading it is most
  // of what such a loop costs.
  bool Look() {
    ++polls_;
    return restMs_ == 0 || polls_ >= PollsBeforeRest;
  }
  // At a look that went on, with the wall clock then: how long to rest now,
  // 0 for not at all. What such a loop waits for is a key or the next second
  // of the clock: a key should end the rest at once, and it never crosses a
  // second.
  int RestMs(int64_t wallUs);
  // After resting.
  void Rested(int64_t wallUs) { sinceUs_ = wallUs; }
  // Drawing or a key wait: no loop is idling.
  void Reset() {
    polls_ = 0;
    restMs_ = 0;
  }

 private:
  int polls_ = 0;
  int64_t sinceUs_ = 0;
  int restMs_ = 0;
};
