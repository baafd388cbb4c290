/*
 * Rounding, number text and the angle geometry behind a barrel's offset.
 */
#include "core/helpers.h"

#include <cmath>
#include <numbers>

int RoundHalfAway(double value) {
  return static_cast<int>(std::lround(value));
}

std::string IntToText(int16_t n) {
  return std::to_string(n);
}

double Theta(int16_t angle) {
  // Dividing by 2.0 keeps odd angles exact: 0 gives pi/2, so BarrelOffset yields (rx, 0).
  return ((angle / 2.0) + 45.0) / 90.0 * std::numbers::pi;
}

Offset BarrelOffset(int16_t angle, double rx, double ry) {
  const double theta = Theta(angle);
  return {static_cast<int16_t>(RoundHalfAway(rx * std::sin(theta))),
          static_cast<int16_t>(RoundHalfAway(ry * std::cos(theta)))};
}
