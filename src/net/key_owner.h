// Whose keyboard the game listens to when it asks for a key: the host's on
// the title screen, in the round summary and in the computer's turns; in a
// human player's turn (its "Press  Space" prompt included) that player's:
// player 1 sits at the host, player 2 at the guest.
//
// The game keeps no value for the player whose turn it is (CurrentPlayer is
// the one a pass of turns begins with), so it is followed from what the
// game's state shows each time a key is asked for: turns alternate within a
// round, the player whose shot count moved last has just had a turn, and a
// round begins when no tank is destroyed any more. Host and guest run the
// same game and ask at the same points, so both come to the same answer.
#pragma once

#include <array>
#include <cstdint>

namespace net {

enum class Side : uint8_t { Host, Guest };

class KeyOwner {
 public:
  // Looks at the game's state; call each time the game asks for a key.
  void Update();
  Side Owner() const { return owner_; }
  // The player whose turn it is (1 or 2), 0 outside a match.
  int TurnPlayer() const { return turnPlayer_; }
  bool InMatch() const { return inMatch_; }

 private:
  bool inMatch_ = false;
  bool destroyedSeen_ = false;
  int lastShooter_ = 0;
  int16_t roundTurnsLeft_ = 0;
  std::array<int16_t, 3> shotsSeen_{};
  int turnPlayer_ = 0;
  Side owner_ = Side::Host;
};

}  // namespace net
