#include "platform/sdl/keys.h"

#include <array>
#include <string_view>

#include "platform/backend.h"

namespace {

struct ExtendedKey {
  SDL_Keycode key;
  uint8_t plain, withCtrl;
};

// Keys of the grey block; shift leaves them alone, as on the PC.
constexpr std::array<ExtendedKey, 10> GreyKeys{{
    {SDLK_UP, ScanCode::Up, 141},
    {SDLK_DOWN, ScanCode::Down, 145},
    {SDLK_LEFT, ScanCode::Left, ScanCode::CtrlLeft},
    {SDLK_RIGHT, ScanCode::Right, ScanCode::CtrlRight},
    {SDLK_HOME, ScanCode::Home, 119},
    {SDLK_END, ScanCode::End, 117},
    {SDLK_PAGEUP, ScanCode::PgUp, 132},
    {SDLK_PAGEDOWN, ScanCode::PgDn, 118},
    {SDLK_INSERT, ScanCode::Ins, 146},
    {SDLK_DELETE, ScanCode::Del, 147},
}};

struct PadKey {
  SDL_Keycode key;
  char digit;
  SDL_Keycode greyKey;  // what the key is with num lock off
};

constexpr std::array<PadKey, 11> PadKeys{{
    {SDLK_KP_0, '0', SDLK_INSERT},
    {SDLK_KP_1, '1', SDLK_END},
    {SDLK_KP_2, '2', SDLK_DOWN},
    {SDLK_KP_3, '3', SDLK_PAGEDOWN},
    {SDLK_KP_4, '4', SDLK_LEFT},
    {SDLK_KP_5, '5', SDLK_UNKNOWN},
    {SDLK_KP_6, '6', SDLK_RIGHT},
    {SDLK_KP_7, '7', SDLK_HOME},
    {SDLK_KP_8, '8', SDLK_UP},
    {SDLK_KP_9, '9', SDLK_PAGEUP},
    {SDLK_KP_PERIOD, '.', SDLK_DELETE},
}};

// Unshifted and shifted characters of the US layout's punctuation and digits.
constexpr std::string_view Unshifted = "1234567890-=[]\\;',./`";
constexpr std::string_view Shifted = "!@#$%^&*()_+{}|:\"<>?~";

constexpr uint8_t FirstFunctionKey = ScanCode::F1;
constexpr uint8_t FirstShiftFunctionKey = 84;
constexpr uint8_t FirstCtrlFunctionKey = 94;
constexpr uint8_t FirstAltFunctionKey = 104;
constexpr uint8_t ShiftTab = 15;

PcKey Extended(uint8_t scan) {
  return {0, scan};
}

std::optional<PcKey> GreyKey(SDL_Keycode key, bool ctrl) {
  for (const ExtendedKey& grey : GreyKeys) {
    if (grey.key == key) return Extended(ctrl ? grey.withCtrl : grey.plain);
  }
  return std::nullopt;
}

std::optional<PcKey> FunctionKey(SDL_Keycode key, bool shift, bool ctrl, bool alt) {
  if (key < SDLK_F1 || key > SDLK_F10) return std::nullopt;
  const auto n = static_cast<uint8_t>(key - SDLK_F1);
  if (alt) return Extended(static_cast<uint8_t>(FirstAltFunctionKey + n));
  if (ctrl) return Extended(static_cast<uint8_t>(FirstCtrlFunctionKey + n));
  if (shift) return Extended(static_cast<uint8_t>(FirstShiftFunctionKey + n));
  return Extended(static_cast<uint8_t>(FirstFunctionKey + n));
}

std::optional<PcKey> Character(char ch) {
  return PcKey{static_cast<uint8_t>(ch), 0};
}

std::optional<PcKey> KeypadKey(SDL_Keycode key, bool shift, bool ctrl, bool numLock) {
  switch (key) {
    case SDLK_KP_ENTER:
      return Character(ctrl ? '\n' : '\r');
    case SDLK_KP_PLUS:
      return Character('+');
    case SDLK_KP_MINUS:
      return Character('-');
    case SDLK_KP_MULTIPLY:
      return Character('*');
    case SDLK_KP_DIVIDE:
      return Character('/');
    default:
      break;
  }
  for (const PadKey& pad : PadKeys) {
    if (pad.key != key) continue;
    // Shift inverts num lock on the keypad.
    if (numLock != shift && !ctrl) return Character(pad.digit);
    return GreyKey(pad.greyKey, ctrl);
  }
  return std::nullopt;
}

std::optional<PcKey> PrintableKey(SDL_Keycode key, bool shift, bool ctrl, bool capsLock) {
  if (key >= 'a' && key <= 'z') {
    if (ctrl) return Character(static_cast<char>(key - 'a' + 1));
    const bool upper = shift != capsLock;
    return Character(static_cast<char>(upper ? key - 'a' + 'A' : key));
  }
  if (ctrl) return std::nullopt;
  if (key == ' ') return Character(' ');
  const size_t at = key < 128 ? Unshifted.find(static_cast<char>(key)) : std::string_view::npos;
  if (at == std::string_view::npos) return std::nullopt;
  return Character(shift ? Shifted[at] : Unshifted[at]);
}

}  // namespace

std::optional<PcKey> TranslateKey(SDL_Keycode key, uint16_t modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool capsLock = (modifiers & KMOD_CAPS) != 0;
  const bool numLock = (modifiers & KMOD_NUM) != 0;

  if (auto function = FunctionKey(key, shift, ctrl, alt)) return function;
  // Alt with any other key gave the game nothing it used; the window takes Alt+Enter.
  if (alt) return std::nullopt;
  switch (key) {
    case SDLK_RETURN:
      return Character(ctrl ? '\n' : '\r');
    case SDLK_ESCAPE:
      return Character('\x1b');
    case SDLK_BACKSPACE:
      return Character(ctrl ? '\x7f' : '\b');
    case SDLK_TAB:
      return shift ? Extended(ShiftTab) : PcKey{'\t', 0};
    default:
      break;
  }
  if (auto grey = GreyKey(key, ctrl)) return grey;
  if (auto pad = KeypadKey(key, shift, ctrl, numLock)) return pad;
  return PrintableKey(key, shift, ctrl, capsLock);
}

bool IsFullscreenToggle(SDL_Keycode key, uint16_t modifiers) {
  if (key == SDLK_F11) return true;
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}
