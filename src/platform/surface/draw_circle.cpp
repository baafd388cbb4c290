#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/console/backend.h"
#include "platform/pacing/pace_costs.h"
#include "platform/surface/surface_plot.h"

namespace {

// Pixels are taller than wide on the 640 x 350 screen: a vertical radius of
// 0.775 times the horizontal one looks round.
int64_t VerticalRadius(int64_t r) {
  return r * 7750 / 10000;
}

// The outline of an ellipse with radii a and b, as the midpoint method draws
// it: one pixel per column where it runs flatter than 45 degrees, one pixel per
// row where it runs steeper. Each half reaches one step past the 45-degree
// point so they always meet. Only columns and rows on the surface are visited,
// so a huge ellipse costs no more than a small one. Returns the pixels drawn.
int64_t DrawEllipseOutline(int64_t cx, int64_t cy, int64_t a, int64_t b, int colour) {
  const double aa = static_cast<double>(a) * static_cast<double>(a);
  const double bb = static_cast<double>(b) * static_cast<double>(b);
  const double diagonal = std::sqrt(aa + bb);
  const int64_t columnReach = std::min(a, static_cast<int64_t>(aa / diagonal) + 1);
  const int64_t rowReach = std::min(b, static_cast<int64_t>(bb / diagonal) + 1);

  int64_t drawn = 0;
  const int64_t left = std::max<int64_t>(0, cx - columnReach);
  const int64_t right = std::min<int64_t>(ScreenWidth - 1, cx + columnReach);
  for (int64_t x = left; x <= right; ++x) {
    const double dx = static_cast<double>(x - cx);
    const int64_t dy = std::llround(
        static_cast<double>(b) * std::sqrt(std::max(0.0, aa - dx * dx)) / static_cast<double>(a));
    drawn += Plot(x, cy - dy, colour);
    if (dy != 0) drawn += Plot(x, cy + dy, colour);
  }
  const int64_t top = std::max<int64_t>(0, cy - rowReach);
  const int64_t bottom = std::min<int64_t>(ScreenHeight - 1, cy + rowReach);
  for (int64_t y = top; y <= bottom; ++y) {
    const double dy = static_cast<double>(y - cy);
    const int64_t dx =
        b == 0 ? a
               : std::llround(static_cast<double>(a) * std::sqrt(std::max(0.0, bb - dy * dy)) /
                              static_cast<double>(b));
    drawn += Plot(cx - dx, y, colour);
    if (dx != 0) drawn += Plot(cx + dx, y, colour);
  }
  return drawn;
}

}  // namespace

void DrawCircle(int x, int y, int r) {
  if (r < 0) return;
  const int64_t drawn = r == 0 ? Plot(x, y, Screen.colour)
                               : DrawEllipseOutline(x, y, r, VerticalRadius(r), Screen.colour);
  PaceDrawing(CircleCost.For(drawn));
}
