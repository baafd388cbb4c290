#include <benchmark/benchmark.h>

#include "battlefield/battlefield.h"
#include "bench_setup.h"
#include "core/game_state.h"
#include "core/screen.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "robot/robot.h"

namespace {

// Player 1 searches at the given level on the noon field. Its opponent's tank
// is lifted off the field, so that no direct hit cuts the sweep short: every
// iteration flies all the trials of the level (180 at level 1, 36 at level 2),
// the longest search the computer player can make there.
void SearchAtLevel(benchmark::State& state, int level) {
  bench::Machine machine;
  UseShippedSettings();
  SettingValue[Player1Kind] = static_cast<int16_t>(level);
  bench::BuildNoonField(machine);
  EraseTank(2);

  machine.looks = 0;
  for (auto _ : state) {
    int16_t angle = 75;
    int16_t power = 450;
    AiBestMiss[1] = 0;
    // The same start angle every search.
    SeedRandom();
    RobotAim(1, 2, angle, power);
    benchmark::DoNotOptimize(angle);
  }
  state.counters["trials"] =
      static_cast<double>(machine.looks) / static_cast<double>(state.iterations());
}

void BM_RobotAimLevel1(benchmark::State& state) {
  SearchAtLevel(state, 1);
}
BENCHMARK(BM_RobotAimLevel1)->Unit(benchmark::kMillisecond);

void BM_RobotAimLevel2(benchmark::State& state) {
  SearchAtLevel(state, 2);
}
BENCHMARK(BM_RobotAimLevel2)->Unit(benchmark::kMillisecond);

}  // namespace
