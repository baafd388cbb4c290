/*
 * Builds a round's field in the shared state and on the surface together. The heights in TerrainY
 * are walked first and levelled under both tanks, and only then drawn and searched for the highest
 * row, since both steps read the final heights. TargetHits must already be set for the round,
 * because it decides whether the target appears.
 */
#include <cstdlib>
#include <string>

#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/pictures.h"
#include "core/screen.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"

namespace {

constexpr int LowestTerrain = 300;
constexpr int HighestTerrain = 150;

void ScatterStars() {
  for (int i = 0; i < 100; ++i) {
    const int x = RandomBelow(640);
    const int y = RandomBelow(329) + 21;
    WritePixel(x, y, Colour::Stars);
  }
}

// A random walk of heights; a step that would leave the band is dropped, so
// the ground runs level there instead of hugging the band's edge.
void ProfileGround() {
  const int roughness = SettingValue[GroundRoughness];
  TerrainY[0] = static_cast<int16_t>(RandomBelow(50) + 200);
  for (int i = 1; i <= 64; ++i) {
    // With a roughness of 20 the step runs from -10 to 9; from 298 a step of 5 gives 303, past the
    // band, so the height stays 298.
    const int y = TerrainY[i - 1] + RandomBelow(roughness) - roughness / 2;
    TerrainY[i] =
        (y < HighestTerrain || y > LowestTerrain) ? TerrainY[i - 1] : static_cast<int16_t>(y);
  }
}

void DrawGround() {
  SetColour(Colour::Ground);
  for (int i = 1; i <= 64; ++i) DrawLine(10 * (i - 1), TerrainY[i - 1], 10 * i, TerrainY[i]);
  if (SettingValue[PatternedGround] == 1)
    SetFill(RandomBelow(9) + 1, Colour::Ground);
  else
    SetFill(1, Colour::Ground);
  // The fill starts on the bottom row and stops at the outline just drawn in the same colour, so
  // that outline must span the full width without a gap.
  FillRegion(320, 349, Colour::Ground);
}

void PlaceSkyTarget() {
  TargetX = static_cast<int16_t>(RandomBelow(540) + 50);
  TargetY = static_cast<int16_t>(RandomBelow(60) + 40);
  // The place is drawn by lot even when the strength is 0; the target is then just not shown.
  if (TargetHits > 0) DrawSkyTarget();
}

void DrawTopBar() {
  SetFill(1, Colour::Bars);
  FillRect(0, 0, 639, 20);
  DrawFieldFrame();
  DrawIcon(95, 0, Icon[1]);
  DrawIcon(508, 0, Icon[2]);
  SetColour(Colour::Lines);
  DrawLine(0, 20, 639, 20);
  TextAt(5, 1, "Angle: 75");
  TextAt(5, 10, "Power: " + IntToText(450));
  TextAt(555, 1, "Angle: 115");
  TextAt(555, 10, "Power: " + IntToText(450));
}

void DrawWindBox() {
  SetFill(1, Colour::Lines);
  FillRect(265, 3, 370, 16);
  SetColour(Colour::Highlight);
  const int maxWind = SettingValue[MaxWind];
  // A maximum of 10 gives a wind from -10 to 9.
  Wind = Wrap16(RandomBelow(Wrap16(2 * maxWind)) - maxWind);
  TextAt(304, 7, IntToText(static_cast<int16_t>(std::abs(Wind))));
  // Characters 17 and 16 are the left and right triangles: the mark points
  // the way the wind drives shells.
  if (Wind < 0) TextAt(328, 6, std::string(1, '\x11'));
  if (Wind > 0) TextAt(328, 6, std::string(1, '\x10'));
}

}  // namespace

// Flattens columns c - 1 to c + 2, 30 pixels with the tank's centre in the middle, so c must lie
// in 1..62 to stay inside TerrainY.
void LevelBed(int player) {
  const int c = TankColumn[player];
  TerrainY[c + 2] = TerrainY[c];
  TerrainY[c + 1] = TerrainY[c];
  TerrainY[c - 1] = TerrainY[c];
  TankY[player] = static_cast<int16_t>(TerrainY[c] - 5);
  TankX[player] = static_cast<int16_t>(10 * c + 5);
}

void FindHighestGround() {
  HighestGround = 999;
  for (int i = 1; i <= 64; ++i)
    if (TerrainY[i] < HighestGround) HighestGround = TerrainY[i];
}

void GenerateBattlefield() {
  SeedRandom();
  SetFill(0, Colour::Sky);
  FillRect(0, 21, 639, 349);
  ScatterStars();
  ProfileGround();
  TankColumn[1] = static_cast<int16_t>(RandomBelow(20) + 1);
  TankColumn[2] = static_cast<int16_t>(62 - RandomBelow(20));
  // Gives 43..62, so the levelling reaches index 64 at most.
  LevelBed(1);
  LevelBed(2);
  DrawGround();
  FindHighestGround();
  PlaceSkyTarget();
  DrawTopBar();
  DrawWindBox();
  // Must follow DrawGround, whose fill starts on row 349 and would otherwise run into the bar.
  DrawBottomBar();
}
