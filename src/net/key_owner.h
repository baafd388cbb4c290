// Whose keyboard the game listens to when it asks for a key: the host's on
// the title screen, in the round summary and in the computer's turns; in a
// human player's turn (its "Press  Space" prompt included) that player's:
// player 1 sits at the host, player 2 at the guest.
//
// The game says whose turn it is (MatchOn, TurnPlayer); this only reads it.
// Host and guest run the same game and ask at the same points, so both come
// to the same answer.
#pragma once

#include <cstdint>

namespace net {

enum class Side : uint8_t { Host, Guest };

class KeyOwner {
 public:
  // Reads the game's state; call each time the game asks for a key.
  void Update();
  Side Owner() const { return owner_; }
  // The player whose turn it is (1 or 2), 0 outside a turn.
  int TurnPlayer() const { return turnPlayer_; }
  bool InMatch() const { return inMatch_; }

 private:
  bool inMatch_ = false;
  int turnPlayer_ = 0;
  Side owner_ = Side::Host;
};

}  // namespace net
