#include "core/game_state.h"
#include "core/helpers.h"
#include "core/settings_table.h"
#include "platform/console.h"
#include "platform/surface.h"
#include "turns/turns.h"

namespace {

void ShowTimerTick() {
  SetFill(1, 6);
  FillRect(151, 340, 488, 348);
  SetColour(15);
  TextAt(268, 341, "Time Left: " + IntToText(SecondsLeft));
  const int pulse = LastSecond % 8 + 3;
  SetPaletteLevels(6, 5 * pulse, 2 * pulse, 0);
  // Straight to the speaker: the tick clicks even with speaker sound off.
  SpeakerTone(400);
}

}  // namespace

uint8_t ReadKeyTimed() {
  if (SettingValue[TurnSeconds] <= 0) return NextKey();

  bool timedOut = false;
  do {
    const int second = ClockSeconds();
    if (second != LastSecond) {
      ShowTimerTick();
      LastSecond = static_cast<int16_t>(second);
      SecondsLeft = static_cast<int16_t>(SecondsLeft - 1);
      timedOut = SecondsLeft == 0;
    }
    SpeakerOff();
  } while (!timedOut && !KeyWaiting());

  return timedOut ? Key::Enter : NextKey();
}
