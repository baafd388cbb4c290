// Plays the battlefield's scenes on the game's own surface and writes PNG
// frames of them, caught in the middle of their animations, with the paced
// time each one takes on the screen.
//
//   field_frames <frames directory>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ballistics/ballistics.h"
#include "battlefield/battlefield.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/settings_table.h"
#include "journal/png_frame.h"
#include "platform/console/backend.h"
#include "platform/surface/surface.h"
#include "shell/startup.h"
#include "shipped_settings.h"

namespace {

// A machine that only counts drawing time and, when that passes a set mark,
// writes the screen as it is at that moment.
class FrameBackend : public QuietBackend {
 public:
  explicit FrameBackend(std::string dir) : dir_(std::move(dir)) {}

  // Runs on for the whole program; Timed takes differences of it and CatchAt places its marks on
  // it.
  int64_t pacedUs = 0;

  // The delay counts from now, so call this just before the drawing to be caught. A mark the
  // drawing is too short to reach stays in the list and would catch a later scene instead.
  void CatchAt(int64_t afterUs, std::string name) {
    marks_.push_back({pacedUs + afterUs, std::move(name)});
  }
  void Write(const std::string& name) {
    const std::string path = dir_ + "/" + name + ".png";
    if (!WriteFramePng(path, Screen)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  }

  // The 106 x 58 pixels from (x, y) on, six times larger, to look closely.
  void WriteZoom(const std::string& name, int x, int y) {
    auto zoomed = std::make_unique<Surface>(Screen);
    // Integer division spreads each source pixel over a 6 x 6 square: columns 0 to 5 show x, 6 to
    // 11 show x + 1. ReadPixel reads Screen, so writing into the copy leaves the source whole.
    for (int row = 0; row < ScreenHeight; ++row)
      for (int col = 0; col < ScreenWidth; ++col)
        zoomed->pixel[row][col] = static_cast<uint8_t>(ReadPixel(x + col / 6, y + row / 6));
    const std::string path = dir_ + "/" + name + ".png";
    if (!WriteFramePng(path, *zoomed)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  }

  void BlockForKey() override {}
  // Moves the clock but not pacedUs, so waits count in no timing and set off no mark.
  void Wait(int ms) override { nowMs_ += ms; }
  // Each reading moves the clock on by 10 ms, so a loop that polls for a later time comes to an
  // end.
  int64_t TimeOfDayMs() override { return nowMs_ += 10; }
  void Pace(int64_t microseconds) override {
    pacedUs += microseconds;
    // A frame is written by the first call that reaches its mark, so it can be late by up to that
    // call's time. erase returns the next element, so only a kept mark steps the iterator.
    for (auto it = marks_.begin(); it != marks_.end();) {
      if (pacedUs < it->atUs) {
        ++it;
        continue;
      }
      Write(it->name);
      it = marks_.erase(it);
    }
  }

  void NewSeed(int64_t ms) { nowMs_ = ms; }

 private:
  struct Mark {
    int64_t atUs;
    std::string name;
  };
  std::string dir_;
  std::vector<Mark> marks_;
  int64_t nowMs_ = 12 * 3600 * 1000;
};

// The clock is set before the settings, the resets and the ground, so the same seedMs gives them
// the same readings. The tanks settle last, as they need ground to stand on.
void NewRound(FrameBackend& machine, int64_t seedMs) {
  OpenScreen(4, 1);
  SetMatchPalette();
  machine.NewSeed(seedMs);
  ApplyMatchSettings();
  ResetMatchState();
  ResetRoundState();
  ResetTurnState();
  GenerateBattlefield();
  SettleTanks();
}

// Paced time of one piece of drawing, in milliseconds.
template <typename Work>
double Timed(FrameBackend& machine, Work work) {
  const int64_t before = machine.pacedUs;
  work();
  return static_cast<double>(machine.pacedUs - before) / 1000.0;
}

Offset Muzzle(int p) {
  return BarrelOffset(Angle[p], 9, 7);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: field_frames <frames directory>\n");
    return 2;
  }
  FrameBackend machine(argv[1]);
  InstallBackend(&machine);
  UseShippedSettings();
  // Two players at the keyboard, and no clips: the frames show the drawing alone.
  SettingValue[Player2Kind] = 0;
  SettingValue[DigitalSound] = 0;

  NewRound(machine, 40'000'000);
  machine.Write("field_solid");

  // Must be set before NewRound draws the ground, and is put back below because the table keeps
  // its values from round to round.
  SettingValue[PatternedGround] = 1;
  NewRound(machine, 40'100'000);
  machine.Write("field_patterned");
  SettingValue[PatternedGround] = 0;

  SettingValue[TargetStrength] = 0;
  NewRound(machine, 40'000'000);
  SettingValue[TargetStrength] = 3;
  const Offset m1 = Muzzle(1);
  const auto x1 = static_cast<int16_t>(TankX[1] + m1.dx);
  const auto y1 = static_cast<int16_t>(TankY[1] + m1.dy);
  machine.CatchAt(700'000, "shot_in_flight");
  FlightEnd end;
  const double shotMs =
      Timed(machine, [&] { end = FlyShell(Power[1], Angle[1], x1, y1, 12, 1, true, true); });
  machine.Write("shot_trail");
  const double impactMs = Timed(machine, [&] { ImpactBlast(end.endX, end.endY); });
  machine.Write("impact_rings");
  // Half the 106 x 58 window each way, which puts the impact in the middle.
  machine.WriteZoom("impact_rings_zoom", end.endX - 53, end.endY - 29);
  // The same shot from the same start, in colour 0 instead of 12, goes over the trail and erases
  // it; another power or angle would miss it. The crater is placed by the end of this second
  // flight.
  const double eraseMs =
      Timed(machine, [&] { end = FlyShell(Power[1], Angle[1], x1, y1, 0, 1, false, true); });
  SetColour(0);
  const double craterMs = Timed(machine, [&] { DrawDisc(end.endX, end.endY, BlastTimes(6)); });
  // The bounds spell out the crater's radius, 6 at blast size 1; another size needs other bounds.
  const double collapseMs = Timed(machine, [&] {
    CollapseGround(Wrap16(end.endX - 6), Wrap16(end.endX + 6), Wrap16(end.endY + 6));
  });
  machine.Write("crater_fallen");
  machine.WriteZoom("crater_fallen_zoom", end.endX - 53, end.endY - 29);

  BlastSize = 5;
  const double impact5Ms = Timed(machine, [&] { ImpactBlast(320, 200); });
  const double destruction5Ms = Timed(machine, [&] { DestructionBlast(320, 200); });
  BlastSize = 1;
  const double destructionMs = Timed(machine, [&] { DestructionBlast(320, 200); });

  NewRound(machine, 40'200'000);
  const double strikeMs = Timed(machine, [&] { StrikeAtRandom(); });
  machine.Write("strike_crater");

  NewRound(machine, 40'000'000);
  SetColour(0);
  // The disc spans TankY to TankY + 80, so it takes the ground from under the tank.
  DrawDisc(TankX[2], static_cast<int16_t>(TankY[2] + 40), 40);
  const int16_t fromY = TankY[2];
  machine.CatchAt(150'000, "tank_falling");
  const double fallMs = Timed(machine, [&] { SettleTanks(); });
  const int rows = TankY[2] - fromY;
  machine.Write("tank_fallen");

  NewRound(machine, 40'300'000);
  // With two hits left, the first call below draws the return fire and the second brings the
  // target down.
  TargetHits = 2;
  machine.CatchAt(250'000, "target_firing_back");
  const double returnMs = Timed(machine, [&] { HitSkyTarget(); });
  machine.Write("target_after_return_fire");
  const int16_t targetFrom = TargetY;
  machine.CatchAt(300'000, "target_falling");
  const double targetMs = Timed(machine, [&] { HitSkyTarget(); });
  machine.Write("target_crater");

  std::printf("visible shot %.0f ms (%d)\n", shotMs, FlightSteps);
  std::printf("erasing flight %.0f ms\n", eraseMs);
  std::printf("impact blast B=1 %.0f ms\n", impactMs);
  std::printf("impact blast B=5 %.0f ms\n", impact5Ms);
  std::printf("destruction blast B=1 %.0f ms, B=5 %.0f ms\n", destructionMs, destruction5Ms);
  std::printf("crater B=1 %.0f ms, its collapse %.0f ms\n", craterMs, collapseMs);
  std::printf("random strike B=1 %.0f ms\n", strikeMs);
  std::printf("tank fall %d rows %.0f ms, %.1f ms a row\n", rows, fallMs,
              rows > 0 ? fallMs / rows : 0.0);
  std::printf("return fire (five shots) %.0f ms\n", returnMs);
  std::printf("target fall %d rows and blast %.0f ms\n", TargetY - targetFrom, targetMs);
  // The machine is a local of main, so the pointer to it is withdrawn before it goes.
  InstallBackend(nullptr);
  return 0;
}
