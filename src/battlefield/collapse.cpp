#include "battlefield/battlefield.h"
#include "core/colours.h"
#include "core/game_state.h"
#include "core/screen.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"

namespace {

// Counts the ground between baseY and HighestGround and packs it down onto
// baseY, one pixel taller than counted, blanking the rows it came from.
void PackColumn(int x, int baseY) {
  int count = 0;
  int top = baseY;
  for (int y = baseY; y >= HighestGround; --y) {
    if (ReadPixel(x, y) != Colour::Ground) continue;
    ++count;
    top = y;
  }
  if (count == 0) return;
  SetColour(Colour::Sky);
  DrawLine(x, top, x, baseY - count + 1);
  SetColour(Colour::Ground);
  DrawLine(x, baseY, x, baseY - count);
}

}  // namespace

void CollapseGround(int16_t xFrom, int16_t xTo, int16_t baseY) {
  SpeakerOff();
  // As the game did: every collapse repaints the bottom bar, even with falling
  // ground off.
  DrawBottomBar();
  if (SettingValue[GroundCollapse] == 0) return;
  const int from = xFrom < 1 ? 1 : xFrom;
  const int to = xTo > 639 ? 639 : xTo;
  const int base = baseY > 337 ? 337 : baseY;
  SetColour(Colour::Ground);
  DrawLine(1, 337, 638, 337);
  for (int x = from; x <= to; ++x) PackColumn(x, base);
}
