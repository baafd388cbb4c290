// The key script of the headless runner: what is typed, when, and when
// frames are taken.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/backend_only.h"

struct ScriptKey {
  uint8_t ch = 0, scan = 0;
  // Typed at any look at the keyboard, not only when the game waits.
  bool atLook = false;

  friend bool operator==(const ScriptKey&, const ScriptKey&) = default;
};

struct ScriptStep {
  enum Kind { Keys, Pause, Snap } kind = Keys;
  // Keys: one key, or the keys of a { } group, typed together.
  std::vector<ScriptKey> keys;
  int64_t pauseMs = 0;
  std::string snapName;
};

struct Script {
  std::vector<ScriptStep> steps;
  // Empty when the script is sound; otherwise what is wrong with it.
  std::string error;
};

Script ParseScript(std::string_view text);

// Whether a snap: step may name this frame: a plain file name that stays in
// the frame directory.
bool IsFrameName(std::string_view name);

// The keys the script names, with what each types.
struct NamedKey {
  std::string_view name;
  uint8_t ch, scan;
};
std::span<const NamedKey> ScriptKeyNames();

// The script's rules, for the runner's help.
extern const char ScriptHelp[];
