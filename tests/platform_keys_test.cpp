/*
 * Checks how a key press on a modern keyboard becomes the character or scan code a PC program
 * expects. TranslateKey takes SDL's key and modifiers and is run over a table of cases; PcKeyFor
 * is the same kind of lookup on the program's own key names, free of SDL, and KeyIdFor gives the
 * name for an SDL key. A press with no PC counterpart gives no value at all, which differs from a
 * key whose character is 0.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/sdl/keys.h"

namespace {

struct KeyCase {
  const char* what;
  SDL_Keycode key;
  uint16_t modifiers;
  // Empty when the press must type nothing.
  std::optional<PcKey> expected;
};

// A key that types a character has scan code 0, and one without a character has character 0. The
// two helpers keep the table to these two forms.
PcKey Ch(char c) {
  return {static_cast<uint8_t>(c), 0};
}
PcKey Scan(uint8_t scan) {
  return {0, scan};
}

}  // namespace

TEST(PlatformKeys, TranslatesAsThePcKeyboardDid) {
  // Caps lock and shift cancel each other on letters, and shift reverses num lock on the keypad.
  // Ctrl keeps the low five bits of a letter or bracket: 'c' is 0x63 and gives 3, '[' is 0x5B and
  // gives 0x1B, the same as Esc. Alt letters give codes that count along each keyboard row: Q is
  // 16, so R, three keys on, is 19 and P is 25; A to L run from 30 to 38, and Z to M from 44 to
  // 50.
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
      {"ctrl up", SDLK_UP, KMOD_LCTRL, Scan(141)},
      {"ctrl down", SDLK_DOWN, KMOD_RCTRL, Scan(145)},
      {"ctrl home", SDLK_HOME, KMOD_LCTRL, Scan(119)},
      {"ctrl [ is esc", SDLK_LEFTBRACKET, KMOD_LCTRL, Ch('\x1b')},
      {"ctrl backslash", SDLK_BACKSLASH, KMOD_LCTRL, Ch('\x1c')},
      {"ctrl ]", SDLK_RIGHTBRACKET, KMOD_RCTRL, Ch('\x1d')},
      {"ctrl 6", SDLK_6, KMOD_LCTRL, Ch('\x1e')},
      {"ctrl minus", SDLK_MINUS, KMOD_LCTRL, Ch('\x1f')},
      {"ctrl 2 types the character 0", SDLK_2, KMOD_LCTRL, Scan(3)},
      {"ctrl space", SDLK_SPACE, KMOD_LCTRL, Ch(' ')},
      {"ctrl comma", SDLK_COMMA, KMOD_LCTRL, std::nullopt},
      {"ctrl enter", SDLK_RETURN, KMOD_LCTRL, Ch('\n')},
      {"ctrl backspace", SDLK_BACKSPACE, KMOD_LCTRL, Ch('\x7f')},
      {"alt R", SDLK_r, KMOD_LALT, Scan(19)},
      {"alt shift R", SDLK_r, KMOD_RALT | KMOD_LSHIFT, Scan(19)},
      {"alt Q, first of the top row", SDLK_q, KMOD_LALT, Scan(16)},
      {"alt P, last of the top row", SDLK_p, KMOD_LALT, Scan(25)},
      {"alt A, first of the middle row", SDLK_a, KMOD_LALT, Scan(30)},
      {"alt L", SDLK_l, KMOD_LALT, Scan(38)},
      {"alt Z, first of the bottom row", SDLK_z, KMOD_LALT, Scan(44)},
      {"alt M", SDLK_m, KMOD_LALT, Scan(50)},
      {"alt 1", SDLK_1, KMOD_LALT, Scan(120)},
      {"alt 0", SDLK_0, KMOD_LALT, Scan(129)},
      {"alt =", SDLK_EQUALS, KMOD_LALT, Scan(131)},
      {"alt F1", SDLK_F1, KMOD_LALT, Scan(104)},
      {"alt comma", SDLK_COMMA, KMOD_LALT, std::nullopt},
      {"alt up", SDLK_UP, KMOD_LALT, std::nullopt},
      {"ctrl alt letter", SDLK_r, KMOD_LALT | KMOD_LCTRL, std::nullopt},
      {"a key the PC lacked", SDLK_LGUI, KMOD_NONE, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    // The whole optional is compared, so a case expecting no value fails if any key comes back,
    // even one with both parts 0.
    EXPECT_EQ(TranslateKey(c.key, c.modifiers), c.expected) << c.what;
  }
}

// Enter counts only together with Alt, while F11 works alone. Plain Enter must stay a key for the
// game.
TEST(PlatformKeys, FullscreenToggleIsAltEnterOrF11Only) {
  EXPECT_TRUE(IsFullscreenToggle(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(IsFullscreenToggle(SDLK_F11, KMOD_NONE));
  EXPECT_FALSE(IsFullscreenToggle(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(IsFullscreenToggle(SDLK_F10, KMOD_NONE));
}

// The table itself, as a backend without SDL (the browser's) reaches it.
TEST(PlatformKeys, SharedTableNeedsNoSdl) {
  // Modifiers that are not named stay off. The expected values match those of the SDL table above,
  // for example 19 for Alt and R.
  EXPECT_EQ(PcKeyFor(CharacterKey('r'), {.alt = true}), Scan(19));
  EXPECT_EQ(PcKeyFor(CharacterKey('['), {.ctrl = true}), Ch('\x1b'));
  EXPECT_EQ(PcKeyFor(KeyId::Up, {.ctrl = true}), Scan(141));
  EXPECT_EQ(PcKeyFor(KeyId::Pad8, {.numLock = true}), Ch('8'));
  EXPECT_EQ(PcKeyFor(CharacterKey('5'), {.shift = true}), Ch('%'));
  // The name for no key gives no value, so a key that KeyIdFor does not know can be passed on
  // without a separate check.
  EXPECT_EQ(PcKeyFor(KeyId::None, {}), std::nullopt);
}

TEST(PlatformKeys, EverySdlCharacterKeyNamesItsCharacter) {
  for (char c : std::string_view("abcdefghijklmnopqrstuvwxyz1234567890-=[]\\;',./` ")) {
    // SDL's codes for printable keys equal their ASCII values, so the character can be cast
    // directly. Letters are in lower case because SDL names a key by what it types without shift.
    EXPECT_EQ(KeyIdFor(static_cast<SDL_Keycode>(c)), CharacterKey(c)) << c;
  }
  EXPECT_EQ(KeyIdFor(SDLK_LGUI), KeyId::None);
  // F11 has no name in the table, so it types nothing; it serves only to switch fullscreen.
  EXPECT_EQ(KeyIdFor(SDLK_F11), KeyId::None);
}
