#include <string>

#include "core/settings_table.h"
#include "platform/console.h"
#include "sound/sound.h"

void PlayClip(std::string_view name, std::string_view variant) {
  SpeakerOff();
  if (SettingValue[DigitalSound] != 1) return;
  std::string commandLine = "-S";
  commandLine += variant;
  commandLine += " -@ ";
  commandLine += name;
  commandLine += ".sou";
  RunProgram("remac.exe", commandLine);
}
