/*
 * Speaker tones obey the SpeakerSound setting; the error beep's 25 ms wait does not.
 */
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "sound/sound.h"

void PlayTone(int16_t hz) {
  if (SettingValue[SpeakerSound] == 1) SpeakerTone(hz);
}

void ErrorBeep() {
  PlayTone(600);
  WaitMs(25);
  SpeakerOff();
}
