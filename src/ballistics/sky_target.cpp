#include "ballistics/ballistics.h"
#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/screen.h"
#include "platform/surface/surface.h"
#include "sound/sound.h"

namespace {

void WipeTarget() {
  SetFill(1, Colour::Sky);
  FillRegion(TargetX, TargetY, Colour::TargetRim);
  SetColour(Colour::Sky);
  DrawCircle(TargetX, TargetY, 15);
}

// The target drops in 4-row steps until ground lies 16 rows under its
// centre or it reaches the bottom bar.
void DropTarget() {
  while (ReadPixel(TargetX, TargetY + 16) != Colour::Ground && TargetY < 339) {
    PlayTone(Wrap16(200 - TargetY));
    WipeTarget();
    TargetY = Wrap16(TargetY + 4);
    DrawSkyTarget();
  }
}

void TargetFalls() {
  SetColour(Colour::TargetRim);
  DrawCircle(TargetX, TargetY, 15);
  PlayClip("glass", "4");
  DropTarget();
  DestructionBlast(TargetX, TargetY);
  SetColour(Colour::Sky);
  const int16_t radius = BlastTimes(30);
  for (int r = 1; r <= radius; ++r) DrawCircle(TargetX, TargetY, r);
  SetColour(Colour::Rim);
  DrawCircle(TargetX, TargetY, 15);
  SetFill(1, Colour::Sky);
  FillRegion(TargetX, TargetY, Colour::Rim);
  SetColour(Colour::Sky);
  DrawCircle(TargetX, TargetY, 15);
  CollapseGround(Wrap16(TargetX - radius), Wrap16(TargetX + radius), Wrap16(TargetY + radius));
}

void TargetFiresBack() {
  SetColour(Colour::TargetRim);
  DrawCircle(TargetX, TargetY, 15);
  SetColour(Colour::TargetFace);
  TextAt(TargetX - 11, TargetY - 6, "o o");
  PlayClip("woo", "3");
  // The first shell has no previous row to take its pitch from: it starts
  // from the target's own row.
  int16_t lastRow = TargetY;
  for (int k = 1; k <= 5; ++k)
    if (ReturnShot(lastRow)) return;
  SettleTanks();
}

}  // namespace

void HitSkyTarget() {
  TargetHits = Wrap16(TargetHits - 1);
  DirtShot = false;
  if (TargetHits < 1)
    TargetFalls();
  else
    TargetFiresBack();
}
