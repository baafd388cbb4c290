// Whose keys count, read from the game's own word on whose turn it is.
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "net/key_owner.h"

namespace {

using net::Side;

TEST(KeyOwnerTest, TheTurnsHumanOwnsTheKeysAndTheHostAllElse) {
  struct Case {
    const char* where;
    bool matchOn;
    int turnPlayer;
    int16_t step2;  // AiStep[2]: below 1 a human
    Side owner;
  };
  const Case cases[] = {
      {"the title screen", false, 0, -3, Side::Host},
      {"player 1's turn", true, 1, -3, Side::Host},
      {"player 2's turn", true, 2, -3, Side::Guest},
      {"the computer's turn as player 2", true, 2, 5, Side::Host},
      {"the summary, or between rounds", true, 0, -3, Side::Host},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ResetProgramState();
    AiStep = {0, -3, c.step2};
    MatchOn = c.matchOn;
    TurnPlayer = static_cast<int16_t>(c.turnPlayer);
    // The game's other counters say nothing about the owner.
    Shots = {0, 7, 3};
    CurrentPlayer = 1;
    net::KeyOwner owner;
    owner.Update();
    EXPECT_EQ(owner.Owner(), c.owner);
    EXPECT_EQ(owner.TurnPlayer(), c.turnPlayer);
    EXPECT_EQ(owner.InMatch(), c.matchOn);
  }
  ResetProgramState();
}

}  // namespace
