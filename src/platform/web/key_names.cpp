/*
 * Translates browser keyboard events into key ids and modifier states. KeyIdForCode works mainly
 * from the physical key's code, trying letters, digits, keypad digits and function keys before the
 * table of named keys. ModifiersOfEvent takes such an id together with the key's text and deduces
 * the lock states by comparing that text with shift. IsFullscreenToggle needs no id and looks at
 * the code and alt alone.
 */
#include "platform/web/key_names.h"

namespace {

struct NamedKey {
  std::string_view code;
  KeyId key;
};

constexpr NamedKey NamedKeys[] = {
    {"Enter", KeyId::Enter},
    {"Escape", KeyId::Escape},
    {"Backspace", KeyId::Backspace},
    {"Tab", KeyId::Tab},
    {"Space", CharacterKey(' ')},
    {"ArrowUp", KeyId::Up},
    {"ArrowDown", KeyId::Down},
    {"ArrowLeft", KeyId::Left},
    {"ArrowRight", KeyId::Right},
    {"Home", KeyId::Home},
    {"End", KeyId::End},
    {"PageUp", KeyId::PageUp},
    {"PageDown", KeyId::PageDown},
    {"Insert", KeyId::Insert},
    {"Delete", KeyId::Delete},
    {"Minus", CharacterKey('-')},
    {"Equal", CharacterKey('=')},
    {"BracketLeft", CharacterKey('[')},
    {"BracketRight", CharacterKey(']')},
    {"Backslash", CharacterKey('\\')},
    {"Semicolon", CharacterKey(';')},
    {"Quote", CharacterKey('\'')},
    {"Comma", CharacterKey(',')},
    {"Period", CharacterKey('.')},
    {"Slash", CharacterKey('/')},
    {"Backquote", CharacterKey('`')},
    {"NumpadDecimal", KeyId::PadPeriod},
    {"NumpadEnter", KeyId::PadEnter},
    {"NumpadAdd", KeyId::PadPlus},
    {"NumpadSubtract", KeyId::PadMinus},
    {"NumpadMultiply", KeyId::PadMultiply},
    {"NumpadDivide", KeyId::PadDivide},
};

bool IsLetter(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// The number after prefix in code (F1 -> 1), or -1.
int Numbered(std::string_view code, std::string_view prefix) {
  if (!code.starts_with(prefix)) return -1;
  const std::string_view digits = code.substr(prefix.size());
  // Two digits suffice for F10, and the bound keeps n below 100.
  if (digits.empty() || digits.size() > 2) return -1;
  int n = 0;
  for (const char ch : digits) {
    if (ch < '0' || ch > '9') return -1;
    n = n * 10 + (ch - '0');
  }
  return n;
}

// Relies on the ids after first being consecutive, as Pad0 to Pad9 and F1 to F10 must be.
KeyId Offset(KeyId first, int n) {
  return static_cast<KeyId>(static_cast<int>(first) + n);
}

bool Between(KeyId key, KeyId first, KeyId last) {
  return key >= first && key <= last;
}

}  // namespace

KeyId KeyIdForCode(std::string_view code, std::string_view key) {
  if (code.size() == 4 && code.starts_with("Key")) {
    // The letter the layout prints on the key, as SDL gives it.
    if (key.size() == 1 && IsLetter(key[0])) return CharacterKey(static_cast<char>(key[0] | 0x20));
    // Without a Latin letter in key, the position decides: KeyQ gives 'q'.
    const char letter = code[3];
    return letter >= 'A' && letter <= 'Z' ? CharacterKey(static_cast<char>(letter - 'A' + 'a'))
                                          : KeyId::None;
  }
  if (const int digit = Numbered(code, "Digit"); digit >= 0 && digit <= 9) {
    return CharacterKey(static_cast<char>('0' + digit));
  }
  // NumpadAdd and its like give -1 here, since their suffix is not a number, and go on to the
  // table.
  if (const int pad = Numbered(code, "Numpad"); pad >= 0 && pad <= 9) {
    return Offset(KeyId::Pad0, pad);
  }
  // F11 yields 11, fails the range and ends as None, as the table has no entry for it.
  if (const int function = Numbered(code, "F"); function >= 1 && function <= 10) {
    return Offset(KeyId::F1, function - 1);
  }
  for (const NamedKey& named : NamedKeys) {
    if (named.code == code) return named.key;
  }
  return KeyId::None;
}

KeyModifiers ModifiersOfEvent(KeyId id, std::string_view key, bool shift, bool ctrl, bool alt) {
  // The lock states keep their initial values unless the key's text can settle them below.
  KeyModifiers modifiers{.shift = shift, .ctrl = ctrl, .alt = alt};
  // Upper case without shift, or lower case with it: caps lock is on.
  if (Between(id, CharacterKey('a'), CharacterKey('z')) && key.size() == 1 && IsLetter(key[0])) {
    const bool upper = key[0] >= 'A' && key[0] <= 'Z';
    modifiers.capsLock = upper != shift;
  }
  // A keypad key that gave its digit had num lock in effect (shift inverts it).
  if (Between(id, KeyId::Pad0, KeyId::PadPeriod)) {
    const bool gaveDigit =
        key.size() == 1 && ((key[0] >= '0' && key[0] <= '9') || key[0] == '.' || key[0] == ',');
    // A '4' without shift means num lock is on; so does ArrowLeft with shift, where false differs
    // from true.
    modifiers.numLock = gaveDigit != shift;
  }
  return modifiers;
}

bool IsFullscreenToggle(std::string_view code, bool alt) {
  if (code == "F11") return true;
  // Enter without alt is no toggle and stays an ordinary key.
  return (code == "Enter" || code == "NumpadEnter") && alt;
}
