// Whose keys count, followed through a match from the game's state alone.
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "net/key_owner.h"
#include "platform/surface/surface.h"

namespace {

using net::Side;

class KeyOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowTitle();
    Shots = {0, 0, 0};
    Destroyed = {false, false, false};
    AiStep = {0, -3, -3};
    TurnsLeft = 3;
    CurrentPlayer = 1;
  }
  static void ShowTitle() {
    MapPaletteEntry(0, 0);
    SetPaletteLevels(0, 0, 0, 0);
  }
  static void ShowMatch() {
    MapPaletteEntry(0, 0);
    SetPaletteLevels(0, 11, 11, 11);
  }
  Side Ask() {
    owner.Update();
    return owner.Owner();
  }
  static void EndTurn(int player, int shots = 1) {
    Shots[player] = static_cast<int16_t>(Shots[player] + shots);
  }

  net::KeyOwner owner;
};

TEST_F(KeyOwnerTest, TitleScreenIsTheHosts) {
  CurrentPlayer = 2;
  EXPECT_EQ(Ask(), Side::Host);
  EXPECT_EQ(owner.TurnPlayer(), 0);
}

TEST_F(KeyOwnerTest, TurnsAlternateFromTheOpener) {
  ShowMatch();
  CurrentPlayer = 2;  // a round opened by player 2: a pass of player 2 alone
  EXPECT_EQ(Ask(), Side::Guest);
  EndTurn(2);
  CurrentPlayer = 1;
  EXPECT_EQ(Ask(), Side::Host);
  EXPECT_EQ(owner.TurnPlayer(), 1);
  EndTurn(1);
  // CurrentPlayer stays 1 while player 2 takes the second turn of the pass.
  EXPECT_EQ(Ask(), Side::Guest);
  EXPECT_EQ(owner.TurnPlayer(), 2);
}

TEST_F(KeyOwnerTest, StrikeCountsAsTheStrikersTurnOnly) {
  ShowMatch();
  EXPECT_EQ(Ask(), Side::Host);
  EndTurn(1, 4);  // Q: four shots at once, the fifth at the turn's end
  EXPECT_EQ(Ask(), Side::Guest);
  EndTurn(1);
  EXPECT_EQ(Ask(), Side::Guest);
}

TEST_F(KeyOwnerTest, ComputerTurnsAndTheSummaryAreTheHosts) {
  ShowMatch();
  AiStep[2] = 5;
  EXPECT_EQ(Ask(), Side::Host);
  EndTurn(1);
  EXPECT_EQ(Ask(), Side::Host);
  EXPECT_EQ(owner.TurnPlayer(), 2);

  AiStep[2] = -3;
  EndTurn(2);
  EXPECT_EQ(Ask(), Side::Host);
  EndTurn(1);
  Destroyed[1] = true;  // player 1's shot: player 2's prompt still comes
  EXPECT_EQ(Ask(), Side::Guest);
  TurnsLeft = 2;  // the summary
  EXPECT_EQ(Ask(), Side::Host);
}

TEST_F(KeyOwnerTest, NextRoundStartsFromItsOpener) {
  ShowMatch();
  EXPECT_EQ(Ask(), Side::Host);
  EndTurn(1);
  Destroyed[2] = true;
  TurnsLeft = 2;
  EXPECT_EQ(Ask(), Side::Host);
  Destroyed[2] = false;
  CurrentPlayer = 2;
  EXPECT_EQ(Ask(), Side::Guest);
  CurrentPlayer = 1;
  EndTurn(2);
  EXPECT_EQ(Ask(), Side::Host);
}

TEST_F(KeyOwnerTest, ANewMatchForgetsTheLastOne) {
  ShowMatch();
  EXPECT_EQ(Ask(), Side::Host);
  EndTurn(1);
  EXPECT_EQ(Ask(), Side::Guest);
  ShowTitle();
  EXPECT_EQ(Ask(), Side::Host);
  Shots = {0, 0, 0};
  CurrentPlayer = 1;
  ShowMatch();
  EXPECT_EQ(Ask(), Side::Host);
}

}  // namespace
