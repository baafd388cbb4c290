/*
 * Snapshots the game's turn state; the owner follows TurnPlayer and AiStep[2], not MatchOn.
 */
#include "net/key_owner.h"

#include "core/game_state.h"

namespace net {

void KeyOwner::Update() {
  inMatch_ = MatchOn;
  turnPlayer_ = ::TurnPlayer;
  const bool guestsTurn = turnPlayer_ == 2 && AiStep[2] < 1;
  owner_ = guestsTurn ? Side::Guest : Side::Host;
}

}  // namespace net
