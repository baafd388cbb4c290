// Small helpers every subsystem shares.
#pragma once

#include <cstdint>
#include <string>

// The game counts in signed 16-bit numbers: results wrap as the machine did.
constexpr int16_t Wrap16(int value) {
  return static_cast<int16_t>(value);
}

// Nearest integer, halves away from zero.
int RoundHalfAway(double value);

// The decimal text of a signed 16-bit number: no leading spaces or zeros, a
// leading "-" for negatives.
std::string IntToText(int16_t n);

// The offset from a tank's centre toward its barrel, for the factors rx, ry.
struct Offset {
  int16_t dx = 0, dy = 0;
};
Offset BarrelOffset(int16_t angle, double rx, double ry);

// Every routine turns a degree angle into this direction (angle + 90 degrees).
double Theta(int16_t angle);
