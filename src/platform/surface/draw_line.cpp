#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/console/backend.h"
#include "platform/pacing/pace_costs.h"
#include "platform/surface/surface_plot.h"

namespace {

// Coordinates may be anywhere in int, so the clip bounds need more than 64 bits.
__extension__ typedef __int128 Wide;

Wide FloorDiv(Wide a, Wide b) {
  const Wide q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

Wide CeilDiv(Wide a, Wide b) {
  return -FloorDiv(-a, b);
}

// The steps [first, last] along one axis that stay within [lo, hi], for an
// axis that starts at start and moves by sign each step.
struct StepRange {
  int64_t first, last;
};

StepRange StepsWithin(int64_t start, int sign, int64_t lo, int64_t hi) {
  if (sign >= 0) return {lo - start, hi - start};
  return {start - hi, start - lo};
}

// Bresenham along the major axis: step i moves the major coordinate by i and
// the minor one by round(i * minorSpan / majorSpan), halves rounding forward.
// The line always runs towards the larger major coordinate, so drawing it
// back over itself from the other end erases it exactly. The steps are
// clipped before drawing, so only on-surface pixels cost time and a clipped
// line has exactly the pixels of the unclipped one. Returns the number of
// pixels drawn.
int64_t DrawClippedLine(int x1, int y1, int x2, int y2) {
  const bool xMajor = std::abs(int64_t{x2} - x1) >= std::abs(int64_t{y2} - y1);
  if ((xMajor && x2 < x1) || (!xMajor && y2 < y1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const int64_t majorStart = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
  const int64_t majorDelta = xMajor ? dx : dy, minorDelta = xMajor ? dy : dx;
  const int minorSign = minorDelta < 0 ? -1 : 1;
  const int64_t majorSpan = majorDelta, minorSpan = std::abs(minorDelta);
  const int64_t majorHi = (xMajor ? ScreenWidth : ScreenHeight) - 1;
  const int64_t minorHi = (xMajor ? ScreenHeight : ScreenWidth) - 1;

  int64_t first = std::max<int64_t>(0, -majorStart);
  int64_t last = std::min(majorSpan, majorHi - majorStart);

  const StepRange across = StepsWithin(minorStart, minorSign, 0, minorHi);
  if (minorSpan == 0) {
    if (across.first > 0 || across.last < 0) return 0;
  } else {
    // minor(i) = floor((2 i minorSpan + majorSpan) / (2 majorSpan)) never
    // falls, so the steps that stay on the surface across form one run.
    const Wide twoMajor = Wide{2} * majorSpan, twoMinor = Wide{2} * minorSpan;
    const Wide lowest = CeilDiv(twoMajor * across.first - majorSpan, twoMinor);
    const Wide highest = FloorDiv(twoMajor * across.last + majorSpan - 1, twoMinor);
    first = static_cast<int64_t>(std::max<Wide>(first, lowest));
    last = static_cast<int64_t>(std::min<Wide>(last, highest));
  }
  if (first > last) return 0;

  const int64_t twoMajor = 2 * majorSpan, twoMinor = 2 * minorSpan;
  const Wide start = Wide{twoMinor} * first + majorSpan;
  int64_t minorStep = twoMajor == 0 ? 0 : static_cast<int64_t>(start / twoMajor);
  int64_t error = twoMajor == 0 ? 0 : static_cast<int64_t>(start % twoMajor);
  for (int64_t i = first; i <= last; ++i) {
    const int64_t major = majorStart + i;
    const int64_t minor = minorStart + minorSign * minorStep;
    if (xMajor) {
      Plot(major, minor, Screen.colour);
    } else {
      Plot(minor, major, Screen.colour);
    }
    error += twoMinor;
    if (error >= twoMajor) {
      error -= twoMajor;
      ++minorStep;
    }
  }
  return last - first + 1;
}

}  // namespace

void DrawLine(int x1, int y1, int x2, int y2) {
  PaceDrawing(LineCost.For(DrawClippedLine(x1, y1, x2, y2)));
}
