#include "core/screen.h"
#include "core/settings_table.h"
#include "platform/console.h"
#include "platform/surface.h"
#include "turns/turns.h"

void PressSpacePrompt() {
  while (KeyWaiting()) NextKey();
  if (SettingValue[SpacePrompt] != 1) return;

  SetFill(1, 6);
  FillRect(151, 340, 488, 348);
  SetColour(15);
  TextAt(272, 341, "Press  Space");

  int pulse = 3;
  for (;;) {
    if (++pulse > 10) pulse = 3;
    SetPaletteLevels(6, 5 * pulse, 2 * pulse, 0);
    WaitMs(125);
    if (KeyWaiting()) {
      const uint8_t key = NextKey();
      if (key == 27 || key == 32) break;
    }
  }
  DrawBottomBar();
}
