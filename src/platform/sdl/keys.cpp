/*
 * Turns SDL key codes and modifiers into the PC keys the game reads. KeyIdFor looks among the
 * named keys, then among the characters; TranslateKey adds the modifiers and lets PcKeyFor decide
 * the result. IsFullscreenToggle must be asked separately, as TranslateKey does not filter out
 * those combinations.
 */
#include "platform/sdl/keys.h"

#include <array>
#include <string_view>

namespace {

struct NamedSdlKey {
  SDL_Keycode sdl;
  KeyId key;
};

// The size must be kept in step with the entries: one too large adds a zeroed entry, which would
// match SDLK_UNKNOWN.
constexpr std::array<NamedSdlKey, 41> NamedKeys{{
    {SDLK_RETURN, KeyId::Enter},
    {SDLK_ESCAPE, KeyId::Escape},
    {SDLK_BACKSPACE, KeyId::Backspace},
    {SDLK_TAB, KeyId::Tab},
    {SDLK_UP, KeyId::Up},
    {SDLK_DOWN, KeyId::Down},
    {SDLK_LEFT, KeyId::Left},
    {SDLK_RIGHT, KeyId::Right},
    {SDLK_HOME, KeyId::Home},
    {SDLK_END, KeyId::End},
    {SDLK_PAGEUP, KeyId::PageUp},
    {SDLK_PAGEDOWN, KeyId::PageDown},
    {SDLK_INSERT, KeyId::Insert},
    {SDLK_DELETE, KeyId::Delete},
    {SDLK_F1, KeyId::F1},
    {SDLK_F2, KeyId::F2},
    {SDLK_F3, KeyId::F3},
    {SDLK_F4, KeyId::F4},
    {SDLK_F5, KeyId::F5},
    {SDLK_F6, KeyId::F6},
    {SDLK_F7, KeyId::F7},
    {SDLK_F8, KeyId::F8},
    {SDLK_F9, KeyId::F9},
    {SDLK_F10, KeyId::F10},
    {SDLK_KP_0, KeyId::Pad0},
    {SDLK_KP_1, KeyId::Pad1},
    {SDLK_KP_2, KeyId::Pad2},
    {SDLK_KP_3, KeyId::Pad3},
    {SDLK_KP_4, KeyId::Pad4},
    {SDLK_KP_5, KeyId::Pad5},
    {SDLK_KP_6, KeyId::Pad6},
    {SDLK_KP_7, KeyId::Pad7},
    {SDLK_KP_8, KeyId::Pad8},
    {SDLK_KP_9, KeyId::Pad9},
    {SDLK_KP_PERIOD, KeyId::PadPeriod},
    {SDLK_KP_ENTER, KeyId::PadEnter},
    {SDLK_KP_PLUS, KeyId::PadPlus},
    {SDLK_KP_MINUS, KeyId::PadMinus},
    {SDLK_KP_MULTIPLY, KeyId::PadMultiply},
    {SDLK_KP_DIVIDE, KeyId::PadDivide},
    {SDLK_SPACE, KeyId{' '}},
}};

// The keys that type a character: SDL names them by that character unshifted.
constexpr std::string_view CharacterKeys = "abcdefghijklmnopqrstuvwxyz1234567890-=[]\\;',./`";

}  // namespace

KeyId KeyIdFor(SDL_Keycode key) {
  for (const NamedSdlKey& named : NamedKeys) {
    if (named.sdl == key) return named.key;
  }
  // The range is checked before the cast, which would cut a large code down to its low byte:
  // SDLK_CAPSLOCK, 0x40000039, would pass for '9'.
  if (key > 0 && key < 128 && CharacterKeys.find(static_cast<char>(key)) != std::string_view::npos)
    return CharacterKey(static_cast<char>(key));
  return KeyId::None;
}

std::optional<PcKey> TranslateKey(SDL_Keycode key, uint16_t modifiers) {
  const KeyId id = KeyIdFor(key);
  if (id == KeyId::None) return std::nullopt;
  // Each of the shift, ctrl and alt masks covers the left and the right key, so either one counts.
  return PcKeyFor(id, {.shift = (modifiers & KMOD_SHIFT) != 0,
                       .ctrl = (modifiers & KMOD_CTRL) != 0,
                       .alt = (modifiers & KMOD_ALT) != 0,
                       .capsLock = (modifiers & KMOD_CAPS) != 0,
                       .numLock = (modifiers & KMOD_NUM) != 0});
}

bool IsFullscreenToggle(SDL_Keycode key, uint16_t modifiers) {
  if (key == SDLK_F11) return true;
  // F11 toggles with any modifiers, but Enter needs Alt, since plain Enter belongs to the game.
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}
