// The keyboard as the PC's BIOS gave it to the game: a character, or 0 and a
// scan code for a key without one. A pure table over SDL's key codes, so it
// can be checked without a window.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

#include "platform/backend_only.h"

struct PcKey {
  uint8_t ch = 0, scan = 0;

  friend bool operator==(const PcKey&, const PcKey&) = default;
};

// What a key pressed with these modifiers (SDL_Keymod bits) gives the game;
// nothing for a key the PC had no code for. Shifted punctuation follows the
// US layout, which the game's keys were chosen on.
std::optional<PcKey> TranslateKey(SDL_Keycode key, uint16_t modifiers);

// Alt+Enter and F11 switch the window between fullscreen and windowed; the
// game never sees them.
bool IsFullscreenToggle(SDL_Keycode key, uint16_t modifiers);
