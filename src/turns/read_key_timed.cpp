/*
 * Waits for a key while counting the turn's seconds down on screen and, if the count reaches zero
 * first, answers Enter as though it had been pressed.
 */
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/screen.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "turns/turns.h"

namespace {

void ShowTimerTick() {
  ShowPrompt(268, "Time Left: " + IntToText(SecondsLeft));
  // LastSecond still holds the previous second here: 13 gives 13 % 8 + 3 = 8.
  LightPrompt(LastSecond % 8 + 3);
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
      // Drawn before the count drops, so the last number shown is 1.
      ShowTimerTick();
      LastSecond = static_cast<int16_t>(second);
      SecondsLeft = static_cast<int16_t>(SecondsLeft - 1);
      timedOut = SecondsLeft == 0;
    }
    SpeakerOff();
  } while (!timedOut && !KeyWaiting());

  return timedOut ? Key::Enter : NextKey();
}
