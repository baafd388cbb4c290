/*
 * Plays one match as nested loops: rounds, turns within a round, and a human or robot move within
 * a turn. LastKey carries the key that ended an edit or a robot's move. Esc there comes back as
 * false through every level up to PlayRounds, which returns without scoring the round.
 */
#include "ballistics/ballistics.h"
#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/pictures.h"
#include "core/screen.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "robot/robot.h"
#include "sound/sound.h"
#include "turns/turns.h"

namespace {

void StartMatch() {
  FirstPlayer = static_cast<int16_t>(RandomBelow(2) + 1);
  ResetMatchState();
}

void StartRound() {
  ResetRoundState();
  RoundNumber = static_cast<int16_t>(RoundNumber + 1);
  GenerateBattlefield();
  SettleTanks();

  CurrentPlayer = FirstPlayer;
  // The opener alternates from round to round. The rule below changes only CurrentPlayer, so it
  // does not disturb this alternation; with two humans the kinds add up to 0 and it does not
  // apply.
  FirstPlayer = static_cast<int16_t>(FirstPlayer == 2 ? 1 : FirstPlayer + 1);
  // Against the computer a human may open every round.
  if (SettingValue[Player1Kind] + SettingValue[Player2Kind] > 0 && SettingValue[HumanFirst] == 1) {
    if (SettingValue[Player1Kind] == 0) CurrentPlayer = 1;
    if (SettingValue[Player2Kind] == 0) CurrentPlayer = 2;
  }
}

void WarnLowEnergy(int player) {
  if (Energy[player] < 20) {
    ShowMessageBox(player);
    SetColour(Colour::Highlight);
    TextAt(275, 167, "is Low on Energy!");
    LastKey = NextKey();
    DrawImage(220, 150, BoxSave);
  }
  // Energy 8 gives the message, the wait for a key and then this clip; energy 15 gives the message
  // alone.
  if (Energy[player] < 10) PlayClip("notdead", "4");
}

// False when Esc ended the match.
bool HumanTurn(int player) {
  WarnLowEnergy(player);
  LastSecond = 99;
  SecondsLeft = static_cast<int16_t>(SettingValue[TurnSeconds] + 1);
  // Shows the power without reading a key.
  EditPower(player, true);
  // Down leaves the angle for the power, Up leaves the power for the angle, and Enter in either
  // ends the loop.
  do {
    EditAngle(player);
    if (LastKey == Key::Esc) return false;
    if (LastKey != Key::Enter) {
      EditPower(player, false);
      if (LastKey == Key::Esc) return false;
    }
  } while (LastKey != Key::Enter);

  if (!TurnSpent) {
    const Offset muzzle = BarrelOffset(Angle[player], 9, 7);
    FireShot(player, static_cast<int16_t>(TankX[player] + muzzle.dx),
             static_cast<int16_t>(TankY[player] + muzzle.dy));
  }
  return true;
}

// Shots may have chipped the field's side edges and the sky target.
void RedrawFrameAndTarget() {
  SetColour(Colour::Bars);
  DrawLine(0, 20, 0, 349);
  DrawLine(639, 20, 639, 349);
  if (TargetHits > 0) DrawSkyTarget();
}

bool TankDestroyed() {
  return Destroyed[1] || Destroyed[2];
}

// False when Esc ended the match.
bool TakeTurn(int player) {
  // As the game did: a round already won still shows the next player's prompt.
  PressSpacePrompt();
  // When player 1's turn destroys a tank, player 2's turn still begins and ends here, with
  // TurnNumber already raised.
  if (TankDestroyed()) return true;

  if (AiStep[player] < 1) {
    if (!HumanTurn(player)) return false;
  } else {
    RobotTurn(player, Opponent[player]);
    if (LastKey == Key::Esc) return false;
  }
  // Counted even when TurnSpent kept HumanTurn from firing.
  Shots[player] = static_cast<int16_t>(Shots[player] + 1);
  RedrawFrameAndTarget();
  return true;
}

// False when Esc ended the match.
bool PlayTurn(int player) {
  ResetTurnState();
  TurnPlayer = static_cast<int16_t>(player);
  TurnNumber = static_cast<int16_t>(TurnNumber + 1);
  // The hook is optional and runs with TurnPlayer and TurnNumber already set for this turn.
  if (AtTurnStart) AtTurnStart();
  const bool goOn = TakeTurn(player);
  TurnPlayer = 0;
  return goOn;
}

// False when Esc ended the match.
bool PlayRoundTurns() {
  do {
    for (int player = CurrentPlayer; player <= 2; ++player) {
      if (!PlayTurn(player)) return false;
    }
    // Only the first pass may start at player 2: the order is then 2, 1, 2, 1, 2.
    CurrentPlayer = 1;
  } while (!TankDestroyed());
  return true;
}

void EndRound() {
  // The two tests are separate, so if both tanks are destroyed each player gets a win.
  if (Destroyed[1]) {
    Wins[2] = static_cast<int16_t>(Wins[2] + 1);
    PlayClip("applause", "3");
  }
  if (Destroyed[2]) {
    Wins[1] = static_cast<int16_t>(Wins[1] + 1);
    PlayClip("Ill_be_b", "4");
  }
  ShowRoundSummary();
}

void PlayRounds() {
  StartMatch();
  do {
    StartRound();
    if (!PlayRoundTurns()) return;
    EndRound();
  } while (TurnsLeft != 0);
}

}  // namespace

void PlayMatch() {
  MatchOn = true;
  PlayRounds();
  // Reached after Esc as well, since PlayRounds simply returns.
  MatchOn = false;
}
