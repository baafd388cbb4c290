// Watching a replay in the window: pause, pace, and seeks by turn and by
// round. None of its keys reaches the game. A seek forward plays on flat out,
// silent and unshown, to the turn's start; a seek back plays the journal
// again from its start the same way, as a replay costs milliseconds.
//
//   Space      pause / go on          Up, Down    twice / half the pace (1/4x .. 16x)
//   Right      the next turn's start  Left        the start of the turn before
//   PgDn       the next round's start PgUp        the start of the round before
//   Esc        leave
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"

// Thrown from a key to play the journal again from its start; the program
// catches it, starts the replay afresh and calls BeginPass.
struct ReplayRestart {};

class ReplayControl final : public ReplayKeys {
 public:
  ReplayControl(SdlBackend& window, double rate);

  // Before each play of the journal from its start.
  void BeginPass();
  // At each turn's start, from the game's turn observer.
  void AtTurnStart();
  void ReplayKey(uint8_t ch, uint8_t scan) override;

  // What the title bar says, e.g. "replay: round 2 of 3, turn 5, x4, paused".
  std::string Status() const;

 private:
  struct Mark {
    int16_t round, turn;
    friend bool operator==(const Mark&, const Mark&) = default;
  };
  enum class Seek { None, To, NextTurn, NextRound };

  // Lands on target: on, when it lies ahead; from the start, when behind.
  void SeekTo(int index);
  void SeekAhead(Seek kind);
  bool Landed(const Mark& here) const;
  void Show();

  SdlBackend& window_;
  double rate_;
  bool paused_ = false;
  // Every turn start seen, in the order the journal plays them, and the one
  // the replay stands in (-1 before the first).
  std::vector<Mark> known_;
  int at_ = -1;
  Seek seek_ = Seek::None;
  // Where a seek To lands, as an index of known_; the round a seek to the
  // next round leaves.
  int target_ = 0;
  int16_t fromRound_ = 0;
};
