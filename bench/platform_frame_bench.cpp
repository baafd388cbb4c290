/*
 * Times ConvertFrame alone over a patterned surface, which is drawn once before the loop so that
 * the drawing is not measured.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/frame.h"
#include "platform/surface.h"

namespace {

// One present's conversion of the surface to the window's pixels.
void BM_ConvertFrame(benchmark::State& state) {
  OpenScreen(4, 1);
  for (int y = 0; y < ScreenHeight; ++y) {
    // The mask keeps colours within 0..15: x 3, y 2 gives 27 & 15 = 11.
    for (int x = 0; x < ScreenWidth; ++x) WritePixel(x, y, (x * 7 + y * 3) & 15);
  }
  std::vector<uint32_t> pixels(ScreenWidth * ScreenHeight);
  for (auto _ : state) {
    ConvertFrame(Screen, pixels.data(), ScreenWidth * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * ScreenWidth * ScreenHeight);
}
BENCHMARK(BM_ConvertFrame);

}  // namespace
