#include <cstdlib>

#include "ballistics/ballistics.h"
#include "core/colours.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/screen.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "robot/robot.h"

namespace {

constexpr int OwnTankMiss = 999;
constexpr int SearchRunning = 9999;

// Where the best trial so far came down, and how.
struct Trial {
  int stopX = 0;
  int hitColour = 0;
  int16_t steps = 0;
};

void ShowName(int player, int colour) {
  SetColour(colour);
  TextAt(HudX[player], 341, "DavuDedE" + IntToText(SettingValue[player]));
}

// Half of the previous search's miss, so a shot that fell short goes further.
int16_t CorrectedPower(int player, int power) {
  const int halfMiss = AiBestMiss[player] / 2;
  power += player == 1 ? halfMiss : -halfMiss;
  if (power > 700) power = 700;
  if (power < 400) power = 400;
  if (power > 10 * Energy[player]) power = 10 * Energy[player];
  return static_cast<int16_t>(power);
}

}  // namespace

void RobotAim(int player, int opponent, int16_t& angle, int16_t& power) {
  ShowName(player, Colour::Rim);
  power = CorrectedPower(player, power);

  LastKey = NoKeyYet;
  const int16_t startAngle = angle;
  AiBestMiss[player] = SearchRunning;
  int a = 180 - RandomBelow(AiStep[player]);
  int pulse = 3;
  FlightSteps = 1;
  ShowPrompt(272, "Thinking....");

  // A search where no trial ever meets anything falls back like one that
  // came down on the shooter's own side.
  Trial best{TankX[player], 0, 0};
  int lastHitColour = 0;
  // The test comes after the trial: a start angle below 1 still flies one.
  do {
    if (KeyWaiting()) {
      LastKey = NextKey();
      if (LastKey == Key::Esc) return;
    }
    PulsePrompt(pulse);

    const Offset muzzle = BarrelOffset(static_cast<int16_t>(a), 11.5, 7.5);
    const FlightEnd end =
        FlyShell(power, static_cast<int16_t>(a), static_cast<int16_t>(TankX[player] + muzzle.dx),
                 static_cast<int16_t>(TankY[player] + muzzle.dy), 8, 2, false, false);
    lastHitColour = end.hitColour;
    // A shell that left through the bottom of the field tells nothing about
    // where it would land: the search goes on without it.
    if (IsStopColour(end.hitColour)) {
      const bool directHit = end.hitColour == TankColor[opponent];
      int miss = TankX[opponent] - end.endX;
      if (end.hitColour == TankColor[player]) miss = OwnTankMiss;
      if (directHit || std::abs(miss) < std::abs(AiBestMiss[player])) {
        AiBestMiss[player] = static_cast<int16_t>(miss);
        angle = static_cast<int16_t>(a);
        best = {end.endX, end.hitColour, FlightSteps};
      }
      if (directHit) break;
    }
    a -= AiStep[player];
  } while (a >= 1);

  // As the game did: the step count wraps at 16 bits, so a long search may count as short.
  if (SettingValue[DirtAndBoreShots] == 1) {
    if (RandomBelow(100) < 10 && best.steps > 200) DirtShot = true;
    if (best.hitColour == Colour::Ground && best.steps <= 200) {
      DirtShot = true;
      BoreShot = true;
    }
  }

  // As the game did: the own-tank test looks at the last trial, not the best.
  if (std::abs(TankX[player] - best.stopX) < std::abs(AiBestMiss[player]) ||
      lastHitColour == TankColor[player]) {
    angle = static_cast<int16_t>(startAngle + RandomBelow(7) - 3);
    if (SettingValue[DirtAndBoreShots] == 1) {
      DirtShot = true;
      BoreShot = true;
    }
  }

  if (SettingValue[player] > 3) {
    const int k = SettingValue[player] - 3;
    angle = static_cast<int16_t>(angle + RandomBelow(4 * k) - 2 * k);
  }
  // No trial met anything: nothing to correct the next search by.
  if (AiBestMiss[player] == SearchRunning) AiBestMiss[player] = 0;

  ShowName(player, Colour::Lines);
  DrawBottomBar();
}
