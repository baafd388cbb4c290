#include "platform/console/pc_keys.h"

#include <array>
#include <string_view>

#include "platform/console/console.h"

namespace {

struct GreyKey {
  KeyId key;
  uint8_t plain, withCtrl;
};

// Keys of the grey block; shift leaves them alone, as on the PC.
constexpr std::array<GreyKey, 10> GreyKeys{{
    {KeyId::Up, ScanCode::Up, 141},
    {KeyId::Down, ScanCode::Down, 145},
    {KeyId::Left, ScanCode::Left, ScanCode::CtrlLeft},
    {KeyId::Right, ScanCode::Right, ScanCode::CtrlRight},
    {KeyId::Home, ScanCode::Home, 119},
    {KeyId::End, ScanCode::End, 117},
    {KeyId::PageUp, ScanCode::PgUp, 132},
    {KeyId::PageDown, ScanCode::PgDn, 118},
    {KeyId::Insert, ScanCode::Ins, 146},
    {KeyId::Delete, ScanCode::Del, 147},
}};

struct PadKey {
  KeyId key;
  char digit;
  KeyId greyKey;  // what the key is with num lock off
};

constexpr std::array<PadKey, 11> PadKeys{{
    {KeyId::Pad0, '0', KeyId::Insert},
    {KeyId::Pad1, '1', KeyId::End},
    {KeyId::Pad2, '2', KeyId::Down},
    {KeyId::Pad3, '3', KeyId::PageDown},
    {KeyId::Pad4, '4', KeyId::Left},
    {KeyId::Pad5, '5', KeyId::None},
    {KeyId::Pad6, '6', KeyId::Right},
    {KeyId::Pad7, '7', KeyId::Home},
    {KeyId::Pad8, '8', KeyId::Up},
    {KeyId::Pad9, '9', KeyId::PageUp},
    {KeyId::PadPeriod, '.', KeyId::Delete},
}};

// Unshifted and shifted characters of the US layout's punctuation and digits.
constexpr std::string_view Unshifted = "1234567890-=[]\\;',./`";
constexpr std::string_view Shifted = "!@#$%^&*()_+{}|:\"<>?~";

// The letter keys row by row, with the scan code of each row's first key:
// Alt and a letter give 0 and the letter's scan code.
struct LetterRow {
  std::string_view letters;
  uint8_t firstScan;
};
constexpr std::array<LetterRow, 3> LetterRows{
    {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}}};
// Alt and a key of the digit row give 0 and 120 for 1 up to 131 for =.
constexpr std::string_view AltDigitRow = "1234567890-=";
constexpr uint8_t FirstAltDigit = 120;

constexpr uint8_t FirstFunctionKey = ScanCode::F1;
constexpr uint8_t FirstShiftFunctionKey = 84;
constexpr uint8_t FirstCtrlFunctionKey = 94;
constexpr uint8_t FirstAltFunctionKey = 104;
constexpr uint8_t ShiftTab = 15;
// Ctrl+2 types the character 0, which reaches the game as 0 and then 3.
constexpr uint8_t CtrlTwoScan = 3;

uint16_t Code(KeyId key) {
  return static_cast<uint16_t>(key);
}

PcKey Extended(uint8_t scan) {
  return {0, scan};
}

PcKey Character(char ch) {
  return {static_cast<uint8_t>(ch), 0};
}

std::optional<PcKey> Grey(KeyId key, bool ctrl) {
  for (const GreyKey& grey : GreyKeys) {
    if (grey.key == key) return Extended(ctrl ? grey.withCtrl : grey.plain);
  }
  return std::nullopt;
}

std::optional<PcKey> FunctionKey(KeyId key, KeyModifiers m) {
  if (Code(key) < Code(KeyId::F1) || Code(key) > Code(KeyId::F10)) return std::nullopt;
  const auto n = static_cast<uint8_t>(Code(key) - Code(KeyId::F1));
  if (m.alt) return Extended(static_cast<uint8_t>(FirstAltFunctionKey + n));
  if (m.ctrl) return Extended(static_cast<uint8_t>(FirstCtrlFunctionKey + n));
  if (m.shift) return Extended(static_cast<uint8_t>(FirstShiftFunctionKey + n));
  return Extended(static_cast<uint8_t>(FirstFunctionKey + n));
}

// Alt with a letter or a key of the digit row; Alt with anything else, and
// Ctrl and Alt together, gave the game nothing.
std::optional<PcKey> AltKey(KeyId key, bool ctrl) {
  if (ctrl || Code(key) >= 128) return std::nullopt;
  const char ch = static_cast<char>(Code(key));
  for (const LetterRow& row : LetterRows) {
    if (const size_t at = row.letters.find(ch); at != std::string_view::npos) {
      return Extended(static_cast<uint8_t>(row.firstScan + at));
    }
  }
  if (const size_t at = AltDigitRow.find(ch); at != std::string_view::npos) {
    return Extended(static_cast<uint8_t>(FirstAltDigit + at));
  }
  return std::nullopt;
}

std::optional<PcKey> KeypadKey(KeyId key, KeyModifiers m) {
  switch (key) {
    case KeyId::PadEnter:
      return Character(m.ctrl ? '\n' : '\r');
    case KeyId::PadPlus:
      return Character('+');
    case KeyId::PadMinus:
      return Character('-');
    case KeyId::PadMultiply:
      return Character('*');
    case KeyId::PadDivide:
      return Character('/');
    default:
      break;
  }
  for (const PadKey& pad : PadKeys) {
    if (pad.key != key) continue;
    // Shift inverts num lock on the keypad.
    if (m.numLock != m.shift && !m.ctrl) return Character(pad.digit);
    return Grey(pad.greyKey, m.ctrl);
  }
  return std::nullopt;
}

// Ctrl with a key that is not a letter: the control codes of the characters
// the US layout puts on them ([ \ ] ^ _ and @).
std::optional<PcKey> ControlKey(char ch) {
  switch (ch) {
    case '[':
      return Character('\x1b');
    case '\\':
      return Character('\x1c');
    case ']':
      return Character('\x1d');
    case '6':
      return Character('\x1e');
    case '-':
      return Character('\x1f');
    case '2':
      return Extended(CtrlTwoScan);
    case ' ':
      return Character(' ');
    default:
      return std::nullopt;
  }
}

std::optional<PcKey> PrintableKey(KeyId key, KeyModifiers m) {
  if (Code(key) >= 128) return std::nullopt;
  const char ch = static_cast<char>(Code(key));
  if (ch >= 'a' && ch <= 'z') {
    if (m.ctrl) return Character(static_cast<char>(ch - 'a' + 1));
    const bool upper = m.shift != m.capsLock;
    return Character(upper ? static_cast<char>(ch - 'a' + 'A') : ch);
  }
  if (m.ctrl) return ControlKey(ch);
  if (ch == ' ') return Character(' ');
  const size_t at = Unshifted.find(ch);
  if (ch == '\0' || at == std::string_view::npos) return std::nullopt;
  return Character(m.shift ? Shifted[at] : Unshifted[at]);
}

}  // namespace

std::optional<PcKey> PcKeyFor(KeyId key, KeyModifiers modifiers) {
  if (auto function = FunctionKey(key, modifiers)) return function;
  if (modifiers.alt) return AltKey(key, modifiers.ctrl);
  switch (key) {
    case KeyId::Enter:
      return Character(modifiers.ctrl ? '\n' : '\r');
    case KeyId::Escape:
      return Character('\x1b');
    case KeyId::Backspace:
      return Character(modifiers.ctrl ? '\x7f' : '\b');
    case KeyId::Tab:
      return modifiers.shift ? Extended(ShiftTab) : Character('\t');
    default:
      break;
  }
  if (auto grey = Grey(key, modifiers.ctrl)) return grey;
  if (auto pad = KeypadKey(key, modifiers)) return pad;
  return PrintableKey(key, modifiers);
}
