/*
 * Turns the text of a key script into the list of steps the headless backend takes in order. The
 * text is cut at white space, and a token opens or closes a { } group, adds a step, joins the open
 * group or ends the parse with an error. A faulty script comes back without steps, even those
 * before the fault. An empty text is sound and has none either, so error must be looked at, not
 * the number of steps.
 */
#include "platform/headless/script.h"

#include <array>
#include <charconv>
#include <optional>

#include "platform/console/backend.h"

namespace {

// A row has a character or a scan code, the other being 0. The size must match the rows: an entry
// left over would have an empty name, and a bare "poll:" would match it. F2 to F10 count on from
// F1's scan code.
constexpr std::array<NamedKey, 27> NamedKeys{{
    {"Enter", 13, 0},
    {"Esc", 27, 0},
    {"Space", 32, 0},
    {"Backspace", 8, 0},
    {"Tab", 9, 0},
    {"Up", 0, ScanCode::Up},
    {"Down", 0, ScanCode::Down},
    {"Left", 0, ScanCode::Left},
    {"Right", 0, ScanCode::Right},
    {"CtrlLeft", 0, ScanCode::CtrlLeft},
    {"CtrlRight", 0, ScanCode::CtrlRight},
    {"Home", 0, ScanCode::Home},
    {"End", 0, ScanCode::End},
    {"PgUp", 0, ScanCode::PgUp},
    {"PgDn", 0, ScanCode::PgDn},
    {"Ins", 0, ScanCode::Ins},
    {"Del", 0, ScanCode::Del},
    {"F1", 0, ScanCode::F1},
    {"F2", 0, ScanCode::F1 + 1},
    {"F3", 0, ScanCode::F1 + 2},
    {"F4", 0, ScanCode::F1 + 3},
    {"F5", 0, ScanCode::F1 + 4},
    {"F6", 0, ScanCode::F1 + 5},
    {"F7", 0, ScanCode::F1 + 6},
    {"F8", 0, ScanCode::F1 + 7},
    {"F9", 0, ScanCode::F1 + 8},
    {"F10", 0, ScanCode::F1 + 9},
}};

constexpr std::string_view PollPrefix = "poll:";
constexpr std::string_view WaitPrefix = "wait:";
constexpr std::string_view SnapPrefix = "snap:";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The tokens are views into text, which must outlive them.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    size_t end = at;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    // White space at the end of the text leaves end equal to at, and no token is made.
    if (end > at) tokens.push_back(text.substr(at, end - at));
    at = end;
  }
  return tokens;
}

std::optional<ScriptKey> KeyNamed(std::string_view word) {
  // Any single byte is typed as itself, so r and R differ. Longer words must match a name in its
  // exact case: "enter" is unknown.
  if (word.size() == 1) return ScriptKey{static_cast<uint8_t>(word[0]), 0};
  for (const NamedKey& key : NamedKeys) {
    if (key.name == word) return ScriptKey{key.ch, key.scan};
  }
  return std::nullopt;
}

// "poll:Esc" gives character 27 with atLook set. A bare "poll:" asks for an empty name and finds
// no key.
std::optional<ScriptKey> KeyToken(std::string_view token) {
  if (token.starts_with(PollPrefix)) {
    auto key = KeyNamed(token.substr(PollPrefix.size()));
    if (key) key->atLook = true;
    return key;
  }
  return KeyNamed(token);
}

std::optional<int64_t> Milliseconds(std::string_view digits) {
  // Up to a day and more, well inside the clock's range.
  constexpr int64_t Longest = 1'000'000'000;
  int64_t ms = 0;
  const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
  // from_chars stops at the first character that does not fit, so the test of end is what refuses
  // "10ms". It also takes a minus sign, hence the test for negative numbers. "0" is allowed.
  if (digits.empty() || fault != std::errc{} || end != digits.data() + digits.size() || ms < 0 ||
      ms > Longest) {
    return std::nullopt;
  }
  return ms;
}

Script Fault(std::string message) {
  return {{}, std::move(message)};
}

}  // namespace

// The name becomes part of a path in WriteFrame. No slash passes and no dot may come first, so
// neither "../x" nor ".." can lead out of the directory.
bool IsFrameName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
    if (!fits) return false;
  }
  return true;
}

std::span<const NamedKey> ScriptKeyNames() {
  return NamedKeys;
}

Script ParseScript(std::string_view text) {
  Script script;
  std::optional<ScriptStep> group;
  for (std::string_view token : Tokens(text)) {
    const std::string quoted = "'" + std::string(token) + "'";
    // Braces are tested before keys, because KeyNamed would take "{" as an ordinary character.
    // They need white space around them: "{a" is an unknown key.
    if (token == "{") {
      if (group) return Fault("a { group inside another: " + quoted);
      group = ScriptStep{};
    } else if (token == "}") {
      if (!group) return Fault("} without {");
      // The backend reads the first key of a step without asking whether there is one, so a step
      // of keys must never be empty.
      if (group->keys.empty()) return Fault("an empty { } group");
      script.steps.push_back(std::move(*group));
      // Moving the step out leaves the optional engaged; without the reset the next { would count
      // as nested.
      group.reset();
    } else if (token.starts_with(WaitPrefix)) {
      if (group) return Fault("wait: inside a { } group: " + quoted);
      const auto ms = Milliseconds(token.substr(WaitPrefix.size()));
      if (!ms) return Fault("not a number of milliseconds: " + quoted);
      script.steps.push_back({ScriptStep::Pause, {}, *ms, {}});
    } else if (token.starts_with(SnapPrefix)) {
      if (group) return Fault("snap: inside a { } group: " + quoted);
      const std::string_view name = token.substr(SnapPrefix.size());
      if (!IsFrameName(name)) return Fault("not a frame name (letters, digits, _ - .): " + quoted);
      script.steps.push_back({ScriptStep::Snap, {}, 0, std::string(name)});
    } else if (const auto key = KeyToken(token)) {
      if (group) {
        // At a mere look the backend asks only the first key's atLook: "{ poll:Esc a }" is typed
        // whole there, "{ a poll:Esc }" is not.
        group->keys.push_back(*key);
      } else {
        script.steps.push_back({ScriptStep::Keys, {*key}, 0, {}});
      }
    } else {
      return Fault("unknown key: " + quoted);
    }
  }
  if (group) return Fault("{ without }");
  return script;
}

// The key names are listed by hand and must follow NamedKeys. The extern declaration in the header
// is what makes this const array visible to other files.
const char ScriptHelp[] =
    "The key script: tokens separated by white space.\n"
    "  Enter Esc Space Backspace Tab Up Down Left Right CtrlLeft CtrlRight\n"
    "  Home End PgUp PgDn Ins Del F1 ... F10   a key by its name\n"
    "  any other single character              typed as itself (r R , . 5)\n"
    "  wait:MS     MS milliseconds of virtual time pass before the next step\n"
    "  snap:NAME   NAME.png is written when the game next waits for a key\n"
    "  poll:KEY    KEY is typed at the game's next look at the keyboard\n"
    "  { KEYS }    the keys are typed all at once (type-ahead)\n"
    "The steps are taken in order, one at a time, and only when the key buffer\n"
    "is empty. Keys are typed and frames taken only where the game waits for\n"
    "the keyboard: when it blocks for a key, when it looks at the keyboard\n"
    "right after waiting for time (the \"Press  Space\" prompt), and when it\n"
    "reads the clock again and again with nothing drawn in between (the turn\n"
    "timer). A poll: key is also typed when the game merely looks whether a\n"
    "key waits (the computer player does so between its trial shots). No key\n"
    "is typed inside a plain wait (a beep, a summary's pause, a clip), so no\n"
    "routine that throws waiting keys away eats the script. A { } group is\n"
    "typed when its first key would be. When the game blocks for a key, the\n"
    "virtual clock moves on to the end of a pending wait:, which counts from the\n"
    "moment the step before it was taken. Otherwise virtual time passes only\n"
    "while the game waits for time and by 1 ms at every read of the clock;\n"
    "drawing takes none. When the game waits for the keyboard with the script\n"
    "used up (a last wait: passed and every key taken), the runner ends with\n"
    "code 99; a plain wait then only lets its time pass.\n";
