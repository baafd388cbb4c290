#include <benchmark/benchmark.h>

#include <vector>

#include "ballistics/ballistics.h"
#include "battlefield/battlefield.h"
#include "bench_setup.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/frame.h"
#include "platform/surface/surface.h"
#include "turns/turns.h"

namespace {

// Player 1's visible shot straight up at full power: it climbs far above the
// screen and comes down beside its tank, on the ground. The stop pixel stays
// ground and the trail is flown through, so every iteration is the same flight.
void BM_FlyShellVisible2000(benchmark::State& state) {
  bench::Machine machine;
  UseShippedSettings();
  bench::BuildNoonField(machine);
  const Offset muzzle = BarrelOffset(90, 9, 7);
  const auto x = static_cast<int16_t>(TankX[1] + muzzle.dx);
  const auto y = static_cast<int16_t>(TankY[1] + muzzle.dy);

  FlightEnd end;
  for (auto _ : state) {
    FlightSteps = 0;
    end = FlyShell(999, 90, x, y, 12, 1, true, true);
    benchmark::DoNotOptimize(end);
  }
  if (end.hitColour != 2) state.SkipWithError("the flight no longer ends on the ground");
  state.counters["steps"] = FlightSteps;
}
BENCHMARK(BM_FlyShellVisible2000)->Unit(benchmark::kMicrosecond);

// A round's field: the same noon field every iteration.
void BM_GenerateBattlefield(benchmark::State& state) {
  bench::Machine machine;
  UseShippedSettings();
  bench::OpenMatchScreen();
  for (auto _ : state) {
    machine.RestartClock();
    bench::StartRoundState();
    GenerateBattlefield();
    SettleTanks();
  }
}
BENCHMARK(BM_GenerateBattlefield)->Unit(benchmark::kMicrosecond);

// The surface turned into the window texture's pixels, without the upload.
void BM_PresentFrame(benchmark::State& state) {
  bench::Machine machine;
  UseShippedSettings();
  bench::BuildNoonField(machine);
  constexpr int pitchBytes = ScreenWidth * 4;
  std::vector<uint32_t> texture(ScreenWidth * ScreenHeight);
  for (auto _ : state) {
    ConvertFrame(Screen, texture.data(), pitchBytes);
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond);

// Ten rounds of DavuDedE at level 2 against level 3, the summaries going on by
// themselves, the last one closed with Esc.
void BM_HeadlessMatch(benchmark::State& state) {
  bench::Machine machine;
  bench::MakePictures();
  int rounds = 0;
  int shots = 0;
  for (auto _ : state) {
    machine.RestartClock();
    // As Enter on the title screen does: the opener of the match is drawn
    // before the first round seeds the generator again.
    SeedRandom();
    UseShippedSettings();
    SettingValue[Player1Kind] = 2;
    SettingValue[Player2Kind] = 3;
    SettingValue[DemoMode] = 1;
    SettingValue[MatchRounds] = 10;
    ApplyMatchSettings();
    bench::OpenMatchScreen();
    PlayMatch();
    rounds = Wins[1] + Wins[2];
    shots = Shots[1] + Shots[2];
  }
  state.counters["wins"] = rounds;
  state.counters["shots"] = shots;
}
BENCHMARK(BM_HeadlessMatch)->Unit(benchmark::kMillisecond);

}  // namespace
