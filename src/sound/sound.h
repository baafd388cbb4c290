// Speaker tones, the error beep and digital clips through the clip player.
#pragma once

#include <cstdint>
#include <string_view>

void PlayTone(int16_t hz);
void ErrorBeep();
void PlayClip(std::string_view name, std::string_view variant);
