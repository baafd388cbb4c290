/*
 * Paints a rectangle, edges included, in the current fill and paces the whole once, even when
 * nothing was filled.
 */
#include <algorithm>
#include <cstdint>

#include "platform/console/backend.h"
#include "platform/pacing/pace_costs.h"
#include "platform/surface/surface_plot.h"

void FillRect(int x1, int y1, int x2, int y2) {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), ScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), ScreenHeight - 1);
  int64_t filled = 0;
  // Wholly off the surface the range inverts: x from 700 to 800 gives left 700, right 639.
  if (left <= right && top <= bottom) {
    for (int y = top; y <= bottom; ++y) FillSpan(left, right, y);
    filled = int64_t{right - left + 1} * (bottom - top + 1);
  }
  PaceDrawing(FillCost.For(filled));
}
