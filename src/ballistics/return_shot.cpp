#include <cmath>

#include "ballistics/ballistics.h"
#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/screen.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "sound/sound.h"

namespace {

struct Line {
  double dx = 0, dy = 0;
};

struct Stop {
  int x = 0, y = 0, colour = 0;
};

bool OnSurface(int x, int y) {
  return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

// A shell can step over a one-pixel frame column or pass through a broken
// one; off the surface nothing can stop it, so it ends there like a stop on
// the frame: no blast, no crater.
bool EndsLine(const Stop& at) {
  return at.colour == Colour::Ground || at.colour == Colour::Bars || !OnSurface(at.x, at.y);
}

Stop ReadAt(double x, double y) {
  Stop at{RoundHalfAway(x), RoundHalfAway(y), 0};
  at.colour = ReadPixel(at.x, at.y);
  return at;
}

// The yellow trail goes on black pixels only. Returns false when the shell
// met a tank and destroyed it.
bool FiringPass(const Line& line, int16_t& lastRow, Stop& stop) {
  double x = TargetX;
  double y = TargetY;
  for (;;) {
    PlayTone(Wrap16(900 - lastRow));
    stop = ReadAt(x, y);
    lastRow = static_cast<int16_t>(stop.y);
    if (stop.colour == Colour::Sky) WritePixel(stop.x, stop.y, Colour::Highlight);
    if (stop.colour == Colour::Player1Tank || stop.colour == Colour::Player2Tank) {
      DestructionBlast(static_cast<int16_t>(stop.x), static_cast<int16_t>(stop.y));
      Destroyed[stop.colour == Colour::Player1Tank ? 1 : 2] = true;
      return false;
    }
    if (EndsLine(stop)) return true;
    x += line.dx;
    y += line.dy;
  }
}

// Retraces the line and blackens all but the target's body.
Stop ErasingPass(const Line& line, int16_t& lastRow) {
  double x = TargetX;
  double y = TargetY;
  SpeakerOff();
  for (;;) {
    const Stop at = ReadAt(x, y);
    lastRow = static_cast<int16_t>(at.y);
    if (at.colour != Colour::TargetBody) WritePixel(at.x, at.y, Colour::Sky);
    if (EndsLine(at)) return at;
    x += line.dx;
    y += line.dy;
  }
}

}  // namespace

bool ReturnShot(int16_t& lastRow) {
  const int a = RandomBelow(100) + 40;
  const double theta = Theta(static_cast<int16_t>(a));
  const Line line{3 * std::sin(theta), -(3 * std::cos(theta))};

  Stop stop;
  if (!FiringPass(line, lastRow, stop)) return true;
  if (stop.colour == Colour::Ground)
    ImpactBlast(static_cast<int16_t>(stop.x), static_cast<int16_t>(stop.y));

  const Stop end = ErasingPass(line, lastRow);
  const int16_t r = BlastTimes(6);
  SetColour(Colour::Sky);
  if (end.colour == Colour::Ground)
    DrawDisc(static_cast<int16_t>(end.x), static_cast<int16_t>(end.y), r);
  CollapseGround(Wrap16(end.x - r), Wrap16(end.x + r), Wrap16(end.y + r));
  DrawFieldFrame();
  return false;
}
