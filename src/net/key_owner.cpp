#include "net/key_owner.h"

#include "core/game_state.h"
#include "platform/surface/surface.h"

namespace net {

namespace {

// The match palette gives the sky its dark grey from the start of a match
// until the title screen paints its own greys; nothing else sets entry 0.
bool MatchOnScreen() {
  const Levels sky = EntryLevels(0);
  return sky.red == 11 && sky.green == 11 && sky.blue == 11;
}

}  // namespace

void KeyOwner::Update() {
  const bool inMatch = MatchOnScreen();
  if (inMatch && !inMatch_) {
    destroyedSeen_ = false;
    lastShooter_ = 0;
    roundTurnsLeft_ = TurnsLeft;
    shotsSeen_ = Shots;
  }
  inMatch_ = inMatch;
  if (!inMatch) {
    turnPlayer_ = 0;
    owner_ = Side::Host;
    return;
  }

  if (Destroyed[1] || Destroyed[2]) {
    destroyedSeen_ = true;
  } else if (destroyedSeen_) {
    destroyedSeen_ = false;
    lastShooter_ = 0;
    roundTurnsLeft_ = TurnsLeft;
  }
  for (int p = 1; p <= 2; ++p) {
    if (Shots[p] != shotsSeen_[p]) {
      lastShooter_ = p;
      shotsSeen_[p] = Shots[p];
    }
  }
  turnPlayer_ = lastShooter_ == 0 ? CurrentPlayer : 3 - lastShooter_;
  if (turnPlayer_ != 1 && turnPlayer_ != 2) turnPlayer_ = 1;

  const bool summary = TurnsLeft < roundTurnsLeft_;
  const bool human = AiStep[turnPlayer_] < 1;
  owner_ = (!summary && human && turnPlayer_ == 2) ? Side::Guest : Side::Host;
}

}  // namespace net
