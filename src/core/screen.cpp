/*
 * Draws the shared parts of the match screen straight onto the surface, taking positions, colours
 * and names from the global game state and settings. Shapes are outlined first and then filled up
 * to that outline's colour, so the order of calls matters.
 */
#include "core/screen.h"

#include <string>

#include "core/colours.h"
#include "core/credits.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/settings_table.h"
#include "platform/surface/surface.h"

namespace {

std::string PlayerName(int player) {
  // A positive AiStep marks a computer player, whose name ends in its setting value.
  if (AiStep[player] > 0) return "DavuDedE" + IntToText(SettingValue[player]);
  return "Player#" + IntToText(static_cast<int16_t>(player));
}

}  // namespace

void DrawTank(int player) {
  SetColour(Colour::Rim);
  SetFill(1, TankColor[player]);
  DrawCircle(TankX[player], TankY[player], 10);
  FillRegion(TankX[player], TankY[player], Colour::Rim);
}

void EraseTank(int player) {
  SetColour(Colour::Sky);
  SetFill(1, Colour::Sky);
  // Fill first: the rim still bounds it. Painting the circle over first would remove that border.
  FillRegion(TankX[player], TankY[player], Colour::Rim);
  DrawCircle(TankX[player], TankY[player], 10);
}

void DrawSkyTarget() {
  SetColour(Colour::TargetRim);
  SetFill(1, Colour::TargetBody);
  DrawCircle(TargetX, TargetY, 15);
  FillRegion(TargetX, TargetY, Colour::TargetRim);
}

void DrawFieldFrame() {
  SetColour(Colour::Bars);
  DrawLine(0, 20, 0, 349);
  DrawLine(0, 349, 639, 349);
  DrawLine(639, 20, 639, 349);
}

void ShowPrompt(int x, std::string_view text) {
  SetFill(1, Colour::PromptBox);
  // Repainting the box wipes the previous prompt's text.
  FillRect(151, 340, 488, 348);
  SetColour(Colour::Rim);
  TextAt(x, 341, text);
}

void LightPrompt(int level) {
  SetPaletteLevels(Colour::PromptBox, 5 * level, 2 * level, 0);
}

void PulsePrompt(int& level) {
  // Level 10 steps to 11 and so restarts at 3.
  if (++level > 10) level = 3;
  LightPrompt(level);
}

void DrawBottomBar() {
  SetFill(1, Colour::Bars);
  FillRect(1, 339, 638, 349);
  SetColour(Colour::Lines);
  DrawLine(1, 338, 639, 338);
  SetColour(Colour::BarText);
  TextAt(5, 341, PlayerName(1));
  TextAt(555, 341, PlayerName(2));
  SetColour(Colour::Lines);
  TextAt(176, 340, "FLARNOX 3.0  " + std::string(BannerCredit));
}
