#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/console/backend.h"
#include "platform/pacing/pace_costs.h"
#include "platform/surface/surface_plot.h"

namespace {

// Which pixels the fill has taken. Kept apart from the colours because the
// pattern may write the border colour, or colour 0, into the region.
using Mask = std::array<std::array<bool, ScreenWidth>, ScreenHeight>;

struct Seed {
  int x, y;
};

class RegionFill {
 public:
  explicit RegionFill(uint8_t border) : border_(border) {
    for (auto& row : taken_) row.fill(false);
  }

  bool Open(int x, int y) const { return !taken_[y][x] && Screen.pixel[y][x] != border_; }

  // Fills the whole 4-connected region around the seed, one row span at a
  // time; returns the pixels filled.
  int64_t From(Seed seed) {
    int64_t filled = 0;
    pending_.push_back(seed);
    while (!pending_.empty()) {
      const Seed s = pending_.back();
      pending_.pop_back();
      if (!Open(s.x, s.y)) continue;
      int left = s.x, right = s.x;
      while (left > 0 && Open(left - 1, s.y)) --left;
      while (right < ScreenWidth - 1 && Open(right + 1, s.y)) ++right;
      std::fill(taken_[s.y].begin() + left, taken_[s.y].begin() + right + 1, true);
      FillSpan(left, right, s.y);
      filled += right - left + 1;
      if (s.y > 0) QueueRuns(left, right, s.y - 1);
      if (s.y < ScreenHeight - 1) QueueRuns(left, right, s.y + 1);
    }
    return filled;
  }

 private:
  // One seed for each run of open pixels in row y under or over [left, right].
  void QueueRuns(int left, int right, int y) {
    bool inRun = false;
    for (int x = left; x <= right; ++x) {
      const bool open = Open(x, y);
      if (open && !inRun) pending_.push_back({x, y});
      inRun = open;
    }
  }

  uint8_t border_;
  static Mask taken_;
  std::vector<Seed> pending_;
};

Mask RegionFill::taken_;

}  // namespace

void FillRegion(int x, int y, int border) {
  int64_t filled = 0;
  if (OnSurface(x, y) && Screen.pixel[y][x] != (border & 15)) {
    filled = RegionFill(static_cast<uint8_t>(border & 15)).From({x, y});
  }
  PaceDrawing(FillCost.For(filled));
}
