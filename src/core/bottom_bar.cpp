/*
 * Repaints the strip under the field with both names and the credit; CollapseGround calls it too,
 * so it must work at any moment of a match.
 */
#include <string>

#include "core/credits.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/screen.h"
#include "core/settings_table.h"
#include "platform/surface.h"

namespace {

std::string PlayerName(int player) {
  // Kind 0 gives a step of -3, level 1 gives 1.
  if (AiStep[player] > 0) return "DavuDedE" + IntToText(SettingValue[player]);
  return "Player#" + IntToText(static_cast<int16_t>(player));
}

}  // namespace

void DrawBottomBar() {
  SetFill(1, 7);
  FillRect(1, 339, 638, 349);
  SetColour(8);
  DrawLine(1, 338, 639, 338);
  SetColour(0);
  TextAt(5, 341, PlayerName(1));
  TextAt(555, 341, PlayerName(2));
  SetColour(8);
  TextAt(176, 340, "FLARNOX 3.0  " + std::string(BannerCredit));
}
