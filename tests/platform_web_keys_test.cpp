// The page's keys give the game what the window's give it: each browser event
// against the SDL key a US keyboard sends for the same keystroke.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/sdl/keys.h"
#include "platform/web/key_names.h"

namespace {

// One keystroke told twice: PageKey reads the browser half, TranslateKey the SDL half, and a row
// holds when both give an equal optional. Two empty results are equal too, so a row can pass for a
// key that yields nothing on either side.
struct PageKeyCase {
  const char* what;
  // The browser's KeyboardEvent.
  std::string_view code, key;
  // The row has no flag for caps lock or num lock, so on the page side their state can show only
  // through key: "R" without shift stands for caps lock, and Numpad4 gives "4" with num lock on
  // but "ArrowLeft" with it off.
  bool shift, ctrl, alt;
  // The same keystroke in the window.
  SDL_Keycode sdlKey;
  // Unlike the browser flags, these bits tell left from right and carry the locks. The two ctrl
  // arrow rows use KMOD_LCTRL and KMOD_RCTRL, so either side has to match the same page flag.
  uint16_t sdlModifiers;
};

// The id is worked out first because the modifiers depend on it as well as on key and the three
// flags; the same id then goes into PcKeyFor.
std::optional<PcKey> PageKey(const PageKeyCase& c) {
  const KeyId id = KeyIdForCode(c.code, c.key);
  return PcKeyFor(id, ModifiersOfEvent(id, c.key, c.shift, c.ctrl, c.alt));
}

}  // namespace

TEST(PlatformWebKeys, GiveWhatTheWindowGives) {
  const PageKeyCase cases[] = {
      {"letter", "KeyR", "r", false, false, false, SDLK_r, KMOD_NONE},
      {"shifted letter", "KeyR", "R", true, false, false, SDLK_r, KMOD_LSHIFT},
      {"caps lock", "KeyR", "R", false, false, false, SDLK_r, KMOD_CAPS},
      {"caps lock and shift", "KeyR", "r", true, false, false, SDLK_r, KMOD_CAPS | KMOD_LSHIFT},
      {"ctrl letter", "KeyC", "c", false, true, false, SDLK_c, KMOD_LCTRL},
      {"alt letter", "KeyQ", "q", false, false, true, SDLK_q, KMOD_LALT},
      {"a letter where the layout moves it", "KeyY", "z", false, false, false, SDLK_z, KMOD_NONE},
      {"digit", "Digit5", "5", false, false, false, SDLK_5, KMOD_NONE},
      {"shifted digit", "Digit5", "%", true, false, false, SDLK_5, KMOD_LSHIFT},
      {"shifted period", "Period", ">", true, false, false, SDLK_PERIOD, KMOD_LSHIFT},
      {"space", "Space", " ", false, false, false, SDLK_SPACE, KMOD_NONE},
      {"enter", "Enter", "Enter", false, false, false, SDLK_RETURN, KMOD_NONE},
      {"keypad enter", "NumpadEnter", "Enter", false, false, false, SDLK_KP_ENTER, KMOD_NONE},
      {"esc", "Escape", "Escape", false, false, false, SDLK_ESCAPE, KMOD_NONE},
      {"backspace", "Backspace", "Backspace", false, false, false, SDLK_BACKSPACE, KMOD_NONE},
      {"shift tab", "Tab", "Tab", true, false, false, SDLK_TAB, KMOD_LSHIFT},
      {"up", "ArrowUp", "ArrowUp", false, false, false, SDLK_UP, KMOD_NONE},
      {"ctrl left", "ArrowLeft", "ArrowLeft", false, true, false, SDLK_LEFT, KMOD_LCTRL},
      {"ctrl right", "ArrowRight", "ArrowRight", false, true, false, SDLK_RIGHT, KMOD_RCTRL},
      {"page down", "PageDown", "PageDown", false, false, false, SDLK_PAGEDOWN, KMOD_NONE},
      {"F1", "F1", "F1", false, false, false, SDLK_F1, KMOD_NONE},
      {"shift F10", "F10", "F10", true, false, false, SDLK_F10, KMOD_LSHIFT},
      {"keypad digit, num lock on", "Numpad4", "4", false, false, false, SDLK_KP_4, KMOD_NUM},
      {"keypad arrow, num lock off", "Numpad4", "ArrowLeft", false, false, false, SDLK_KP_4,
       KMOD_NONE},
      {"shift on the keypad with num lock", "Numpad8", "ArrowUp", true, false, false, SDLK_KP_8,
       KMOD_NUM | KMOD_LSHIFT},
      {"keypad 5, num lock off", "Numpad5", "Clear", false, false, false, SDLK_KP_5, KMOD_NONE},
      {"keypad times", "NumpadMultiply", "*", false, false, false, SDLK_KP_MULTIPLY, KMOD_NONE},
      {"a key the PC lacked", "MetaLeft", "Meta", false, false, false, SDLK_LGUI, KMOD_NONE},
      {"F12", "F12", "F12", false, false, false, SDLK_F12, KMOD_NONE},
  };
  // EXPECT_EQ lets the loop run on after a mismatch, so one run reports every row that differs,
  // each by its what text.
  for (const PageKeyCase& c : cases) {
    EXPECT_EQ(PageKey(c), TranslateKey(c.sdlKey, c.sdlModifiers)) << c.what;
  }
  // The table is not empty on both sides by mistake.
  EXPECT_EQ(PageKey(cases[0]), (PcKey{'r', 0}));
}

// The second argument is whether alt is held: both Enter keys need it, while F11 toggles without
// it. Plain Enter and F10 must stay ordinary keys for the game.
TEST(PlatformWebKeys, FullscreenToggleIsAltEnterOrF11Only) {
  EXPECT_TRUE(IsFullscreenToggle(std::string_view("F11"), false));
  EXPECT_TRUE(IsFullscreenToggle(std::string_view("Enter"), true));
  EXPECT_TRUE(IsFullscreenToggle(std::string_view("NumpadEnter"), true));
  EXPECT_FALSE(IsFullscreenToggle(std::string_view("Enter"), false));
  EXPECT_FALSE(IsFullscreenToggle(std::string_view("F10"), false));
}
