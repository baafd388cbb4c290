#include <algorithm>
#include <cmath>

#include "ballistics/ballistics.h"
#include "core/colours.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"

namespace {

// As the game did: the tone wraps to 16 bits, and a fast fall goes quiet above hearing.
// A shell may fall for a long time, so the speed can outgrow any integer type:
// wrap the rounded value as a double before converting.
int16_t ToneFor(double value) {
  // Two tones a step: below 2^62 the rounding is done in integers, which is
  // exact and spares the library calls.
  if (std::fabs(value) < 0x1p62) {
    const auto whole = static_cast<int64_t>(value);
    const double rest = value - static_cast<double>(whole);
    return static_cast<int16_t>(whole + (rest >= 0.5) - (rest <= -0.5));
  }
  if (!std::isfinite(value)) return 0;
  double wrapped = std::fmod(std::round(value), 65536.0);
  if (wrapped < 0) wrapped += 65536.0;
  if (wrapped >= 32768.0) wrapped -= 65536.0;
  return static_cast<int16_t>(static_cast<int>(wrapped));
}

}  // namespace

bool IsStopColour(int colour) {
  return colour == Colour::Player2Tank || colour == Colour::Ground ||
         colour == Colour::Player1Tank || colour == Colour::TargetBody;
}

// Every flight ends: gravity lowers VY by at least 0.96 a step, so after a
// bounded number of steps (about 2 * Power / 0.96 plus the fall to the
// bottom) the shell moves down and keeps moving down; the walls only turn VX,
// the ceiling only turns a rising shell down. Once below the surface and
// falling it can never meet a pixel again, so the flight ends there.
FlightEnd FlyShell(int16_t power, int16_t angle, int16_t startX, int16_t startY,
                   int16_t trailColour, int16_t stepScale, bool sound, bool trail) {
  // A step scale below 1 would never bring the shell down; callers pass 1 or 2.
  const int scale = stepScale < 1 ? 1 : stepScale;
  const double theta = Theta(angle);
  double vy = -(power * std::cos(theta));
  double vx = power * std::sin(theta);
  double x = startX;
  double y = startY;
  const double k = 0.003 * scale;
  const double drift = k * Wind;
  const bool ceiling = SettingValue[CeilingBounce] == 1;
  // Two tones a step: the speaker setting cannot change during a flight, so
  // it is looked at once and the tones go straight to the speaker.
  const bool tones = sound && SettingValue[SpeakerSound] == 1;

  FlightEnd end;
  for (;;) {
    if (tones) SpeakerTone(ToneFor(2 * vy + 200));
    x = (k * vx + x) + drift;
    y = y - k * vy;
    FlightSteps = Wrap16(FlightSteps + 1);
    if (x < 1) {
      vx = -vx;
      x = 1;
    }
    if (x > 638) {
      vx = -vx;
      x = 638;
    }
    if (y < 22 && ceiling) {
      vy = -vy;
      y = 22;
    }
    if (tones) SpeakerTone(ToneFor(5 * vy + 600));
    // Only a row on the surface or the first one below it is ever reported;
    // far above the screen nothing is read and the row may not fit 16 bits.
    end.endY = static_cast<int16_t>(std::clamp(y, -32768.0, double{BelowField}));
    end.endX = static_cast<int16_t>(x);
    end.hitColour = 0;
    if (y > 21) {
      end.hitColour = ReadPixel(end.endX, end.endY);
      if (trail && end.hitColour != Colour::Ground) WritePixel(end.endX, end.endY, trailColour);
    } else if (trail) {
      // Over the top bar nothing is drawn, yet the step takes its time: a
      // write off the surface is paced like any other and shows nothing.
      WritePixel(end.endX, -1, trailColour);
    }
    vy = vy - 0.96 * scale;
    if (IsStopColour(end.hitColour)) return end;
    if (y >= BelowField && vy < 0) return end;
  }
}
