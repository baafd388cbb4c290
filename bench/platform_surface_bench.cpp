/*
 * Times the surface's reading and drawing calls: pixels, lines, circles, fills, text and image
 * blocks. Each benchmark opens the screen and sets what it needs before its loop, so the loop
 * holds just the calls being timed. BENCHMARK_MAIN supplies the main that runs them.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/surface/surface.h"

namespace {

void OpenFreshScreen() {
  OpenScreen(4, 1);
}

// The computer player's trial flights: reads only.
void BM_ReadPixel(benchmark::State& state) {
  OpenFreshScreen();
  int sum = 0;
  for (auto _ : state) {
    // The row wraps while x runs on: with 350 rows, x 360 reads row 10.
    for (int x = 0; x < ScreenWidth; ++x) sum += ReadPixel(x, x % ScreenHeight);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * ScreenWidth);
}
BENCHMARK(BM_ReadPixel);

void BM_WritePixel(benchmark::State& state) {
  OpenFreshScreen();
  int x = 0;
  for (auto _ : state) {
    WritePixel(x % ScreenWidth, x % ScreenHeight, 9);
    ++x;
  }
}
BENCHMARK(BM_WritePixel);

void BM_DrawLineAcrossExtremes(benchmark::State& state) {
  OpenFreshScreen();
  for (auto _ : state) DrawLine(-32768, -32768, 32767, 32767);
}
BENCHMARK(BM_DrawLineAcrossExtremes);

void BM_DrawCircle(benchmark::State& state) {
  OpenFreshScreen();
  const int r = static_cast<int>(state.range(0));
  for (auto _ : state) DrawCircle(320, 175, r);
}
// 10 and 30 fit on the screen, 300 runs past its top and bottom, 32767 lies wholly outside it.
BENCHMARK(BM_DrawCircle)->Arg(10)->Arg(30)->Arg(300)->Arg(32767);

void BM_FillRectWholeScreen(benchmark::State& state) {
  OpenFreshScreen();
  SetFill(5, 2);
  for (auto _ : state) FillRect(0, 0, 639, 349);
}
BENCHMARK(BM_FillRectWholeScreen);

// The ground fill of every round, under hills of a colour-2 line.
void BM_FillRegionGround(benchmark::State& state) {
  OpenFreshScreen();
  SetColour(2);
  // Segments join end to end between rows 200 and 240, the last ending at x 640, so the border
  // leaves the fill no gap at the right edge.
  for (int x = 0; x < ScreenWidth; x += 40) DrawLine(x, 200 + x % 80, x + 40, 200 + (x + 40) % 80);
  // A fill colour other than the border's, so every pass fills the same region.
  SetFill(6, 4);
  for (auto _ : state) FillRegion(320, 349, 2);
}
BENCHMARK(BM_FillRegionGround);

void BM_FillRegionTank(benchmark::State& state) {
  OpenFreshScreen();
  SetColour(15);
  DrawCircle(320, 175, 10);
  SetFill(1, 4);
  for (auto _ : state) FillRegion(320, 175, 15);
}
BENCHMARK(BM_FillRegionTank);

void BM_TextAt(benchmark::State& state) {
  OpenFreshScreen();
  SetTextSize(static_cast<int>(state.range(0)));
  for (auto _ : state) TextAt(100, 100, "Time Left: 30");
}
BENCHMARK(BM_TextAt)->Arg(1)->Arg(2);

void BM_SaveAndDrawImage(benchmark::State& state) {
  OpenFreshScreen();
  std::vector<uint8_t> block(ImageBytes(0, 0, 264, 349));
  for (auto _ : state) {
    SaveRect(0, 0, 264, 349, block);
    // 375 + 264 = 639: the copy just reaches the right edge and overlaps no saved column.
    DrawImage(375, 0, block);
  }
}
BENCHMARK(BM_SaveAndDrawImage);

}  // namespace

BENCHMARK_MAIN();
