// Placeholder until the sound routines land.
#include "sound/sound.h"

void PlayTone(int16_t) {}
void ErrorBeep() {}
void PlayClip(std::string_view, std::string_view) {}
