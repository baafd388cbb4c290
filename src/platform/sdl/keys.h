// SDL's keys onto the PC's: each SDL key code names one key of the shared
// table in platform/pc_keys.h, and SDL's modifier bits its modifiers. A pure
// mapping, so it can be checked without a window.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

#include "platform/console/backend_only.h"
#include "platform/console/pc_keys.h"

// The key of the shared table an SDL key code stands for; None for a key the
// PC did not have.
KeyId KeyIdFor(SDL_Keycode key);

// What a key pressed with these modifiers (SDL_Keymod bits) gives the game;
// nothing for a key the PC had no code for.
std::optional<PcKey> TranslateKey(SDL_Keycode key, uint16_t modifiers);

// Alt+Enter and F11 switch the window between fullscreen and windowed; the
// game never sees them.
bool IsFullscreenToggle(SDL_Keycode key, uint16_t modifiers);
