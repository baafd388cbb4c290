#include "core/screen.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "turns/turns.h"

void PressSpacePrompt() {
  while (KeyWaiting()) NextKey();
  if (SettingValue[SpacePrompt] != 1) return;

  ShowPrompt(272, "Press  Space");
  int pulse = 3;
  for (;;) {
    PulsePrompt(pulse);
    WaitMs(125);
    if (KeyWaiting()) {
      const uint8_t key = NextKey();
      // As the game did: Esc only closes the prompt; in a read-out it ends the match.
      if (key == Key::Esc || key == Key::Space) break;
    }
  }
  DrawBottomBar();
}
