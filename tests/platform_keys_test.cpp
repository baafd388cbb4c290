#include <gtest/gtest.h>

#include <optional>

#include "platform/sdl/keys.h"

namespace {

struct KeyCase {
  const char* what;
  SDL_Keycode key;
  uint16_t modifiers;
  std::optional<PcKey> expected;
};

PcKey Ch(char c) {
  return {static_cast<uint8_t>(c), 0};
}
PcKey Scan(uint8_t scan) {
  return {0, scan};
}

}  // namespace

TEST(PlatformKeys, TranslatesAsThePcKeyboardDid) {
  const KeyCase cases[] = {
      {"letter", SDLK_r, KMOD_NONE, Ch('r')},
      {"shifted letter", SDLK_r, KMOD_LSHIFT, Ch('R')},
      {"caps lock", SDLK_r, KMOD_CAPS, Ch('R')},
      {"caps lock and shift", SDLK_r, KMOD_CAPS | KMOD_RSHIFT, Ch('r')},
      {"ctrl letter", SDLK_c, KMOD_LCTRL, Ch('\x03')},
      {"digit", SDLK_5, KMOD_NONE, Ch('5')},
      {"shifted digit", SDLK_5, KMOD_LSHIFT, Ch('%')},
      {"caps lock leaves digits", SDLK_5, KMOD_CAPS, Ch('5')},
      {"comma", SDLK_COMMA, KMOD_NONE, Ch(',')},
      {"period", SDLK_PERIOD, KMOD_NONE, Ch('.')},
      {"shifted period", SDLK_PERIOD, KMOD_SHIFT, Ch('>')},
      {"enter", SDLK_RETURN, KMOD_NONE, Ch('\r')},
      {"keypad enter", SDLK_KP_ENTER, KMOD_NONE, Ch('\r')},
      {"esc", SDLK_ESCAPE, KMOD_NONE, Ch('\x1b')},
      {"space", SDLK_SPACE, KMOD_NONE, Ch(' ')},
      {"backspace", SDLK_BACKSPACE, KMOD_NONE, Ch('\b')},
      {"tab", SDLK_TAB, KMOD_NONE, Ch('\t')},
      {"shift tab", SDLK_TAB, KMOD_LSHIFT, Scan(15)},
      {"up", SDLK_UP, KMOD_NONE, Scan(72)},
      {"down", SDLK_DOWN, KMOD_NONE, Scan(80)},
      {"left", SDLK_LEFT, KMOD_NONE, Scan(75)},
      {"right", SDLK_RIGHT, KMOD_NONE, Scan(77)},
      {"shift leaves arrows", SDLK_RIGHT, KMOD_LSHIFT, Scan(77)},
      {"ctrl left", SDLK_LEFT, KMOD_LCTRL, Scan(115)},
      {"ctrl right", SDLK_RIGHT, KMOD_RCTRL, Scan(116)},
      {"home", SDLK_HOME, KMOD_NONE, Scan(71)},
      {"end", SDLK_END, KMOD_NONE, Scan(79)},
      {"page up", SDLK_PAGEUP, KMOD_NONE, Scan(73)},
      {"page down", SDLK_PAGEDOWN, KMOD_NONE, Scan(81)},
      {"insert", SDLK_INSERT, KMOD_NONE, Scan(82)},
      {"delete", SDLK_DELETE, KMOD_NONE, Scan(83)},
      {"F1", SDLK_F1, KMOD_NONE, Scan(59)},
      {"F10", SDLK_F10, KMOD_NONE, Scan(68)},
      {"keypad arrow without num lock", SDLK_KP_4, KMOD_NONE, Scan(75)},
      {"keypad ctrl arrow", SDLK_KP_6, KMOD_LCTRL, Scan(116)},
      {"keypad digit with num lock", SDLK_KP_4, KMOD_NUM, Ch('4')},
      {"shift turns num lock round", SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, Scan(72)},
      {"keypad 5 without num lock", SDLK_KP_5, KMOD_NONE, std::nullopt},
      {"alt letter", SDLK_r, KMOD_LALT, std::nullopt},
      {"a key the PC lacked", SDLK_LGUI, KMOD_NONE, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(TranslateKey(c.key, c.modifiers), c.expected) << c.what;
  }
}

TEST(PlatformKeys, FullscreenToggleIsAltEnterOrF11Only) {
  EXPECT_TRUE(IsFullscreenToggle(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(IsFullscreenToggle(SDLK_F11, KMOD_NONE));
  EXPECT_FALSE(IsFullscreenToggle(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(IsFullscreenToggle(SDLK_F10, KMOD_NONE));
}
