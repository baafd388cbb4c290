#include <string>

#include "ballistics/ballistics.h"
#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"

namespace {

// The read-out is drawn in whatever colour the turn left set.
void ShowFinalAim(int p) {
  SetFill(1, Colour::Bars);
  FillRect(HudX[p] + 56, 1, HudX[p] + 80, 18);
  TextAt(HudX[p], 1, "Angle: " + IntToText(Angle[p]));
  TextAt(HudX[p], 10, "Power: " + IntToText(Power[p]));
}

void LayDisc(int16_t x, int16_t y) {
  SetColour(BoreShot ? Colour::Sky : Colour::Ground);
  const int16_t r = BlastTimes(10);
  const int16_t discTop = Wrap16(y - r);
  // Collapse scans no higher than HighestGround, so it must see piled dirt.
  if (discTop < HighestGround) HighestGround = discTop;
  DrawDisc(x, y, r);
  if (BoreShot)
    CollapseGround(Wrap16(x - r), Wrap16(x + r), Wrap16(y + r));
  else
    CollapseGround(Wrap16(x - r), Wrap16(x + r), 338);
}

void DigCrater(int16_t x, int16_t y) {
  SetColour(Colour::Sky);
  const int16_t r = BlastTimes(6);
  DrawDisc(x, y, r);
  CollapseGround(Wrap16(x - r), Wrap16(x + r), Wrap16(y + r));
}

}  // namespace

void FireShot(int player, int16_t muzzleX, int16_t muzzleY) {
  if (StrikeShot) {
    StrikeAtRandom();
    return;
  }
  ShowFinalAim(player);
  const FlightEnd shot =
      FlyShell(Power[player], Angle[player], muzzleX, muzzleY,
               static_cast<int16_t>(TankColor[player] + Colour::TrailShift), 1, true, true);
  switch (shot.hitColour) {
    case Colour::Player1Tank:
    case Colour::Player2Tank: {
      // A direct hit ends the shot: the trail stays and nothing is dug.
      DestructionBlast(shot.endX, shot.endY);
      Destroyed[shot.hitColour == Colour::Player1Tank ? 1 : 2] = true;
      return;
    }
    case Colour::TargetBody:
      HitSkyTarget();
      // The trail covered the hit pixel; the erasing flight must stop on it
      // again even when the target has fallen away meanwhile.
      WritePixel(shot.endX, shot.endY, Colour::TargetBody);
      break;
    case Colour::Ground:
      ImpactBlast(shot.endX, shot.endY);
      break;
    default:
      // The shell fell out through the bottom of the field: nothing to blast.
      break;
  }
  SpeakerOff();
  const FlightEnd erased =
      FlyShell(Power[player], Angle[player], muzzleX, muzzleY, 0, 1, false, true);
  SpeakerOff();
  // A shell that fell out through the bottom piles no dirt and digs nothing.
  const bool fellOut = erased.endY >= BelowField;
  if (DirtShot && !fellOut)
    LayDisc(erased.endX, erased.endY);
  else if (erased.hitColour == Colour::Ground)
    DigCrater(erased.endX, erased.endY);
  SettleTanks();
}
