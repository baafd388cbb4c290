// The keyboard as the PC's BIOS gave it to the game: a character, or 0 and a
// scan code for a key without one. A pure table over keys named apart from
// any backend: each backend maps its own key codes onto these names and
// shares the rest, so every machine types the same codes.
#pragma once

#include <cstdint>
#include <optional>

struct PcKey {
  uint8_t ch = 0, scan = 0;

  friend bool operator==(const PcKey&, const PcKey&) = default;
};

// A key of the US keyboard the game's keys were chosen on. A key that types a
// character is named by that character unshifted ('a', '5', ',', ' '); the
// others by the names from 256 up.
enum class KeyId : uint16_t {
  None = 0,
  Enter = 256,
  Escape,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  Pad0,
  Pad1,
  Pad2,
  Pad3,
  Pad4,
  Pad5,
  Pad6,
  Pad7,
  Pad8,
  Pad9,
  PadPeriod,
  PadEnter,
  PadPlus,
  PadMinus,
  PadMultiply,
  PadDivide,
};

// The key that types this character unshifted ('a', not 'A').
constexpr KeyId CharacterKey(char unshifted) {
  return static_cast<KeyId>(static_cast<unsigned char>(unshifted));
}

struct KeyModifiers {
  bool shift = false, ctrl = false, alt = false, capsLock = false, numLock = false;
};

// What the key pressed with these modifiers gives the game; nothing for a key
// the PC had no code for. Shifted punctuation follows the US layout.
std::optional<PcKey> PcKeyFor(KeyId key, KeyModifiers modifiers);
