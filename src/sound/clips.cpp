/*
 * Silences the speaker and, when digital sound is on, runs the clip player on the named clip.
 */
#include <string>

#include "core/game_file.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/sound/sound_clip.h"
#include "sound/sound.h"

void PlayClip(std::string_view name, std::string_view variant) {
  SpeakerOff();
  if (SettingValue[DigitalSound] != 1) return;
  // PlayClip("notdead", "4") builds "-S4 -@ notdead" followed by ClipSuffix.
  std::string commandLine = "-S";
  commandLine += variant;
  commandLine += " -@ ";
  commandLine += name;
  commandLine += ClipSuffix;
  RunProgram(ClipPlayerProgram, commandLine);
}
