// Any text as the headless runner's key script: ParseScript gives either a
// usage error and no steps, or steps that are all well formed: groups hold
// keys, pauses stay in range, frame names cannot leave the frame directory.
// A sound script, written out again, parses to the same steps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_backend.h"
#include "platform/backend.h"
#include "platform/headless_script.h"

namespace {

struct KeyName {
  std::string_view name;
  uint8_t ch, scan;
};

// The named keys of the script language.
constexpr KeyName KeyNames[] = {
    {"Enter", 13, 0},
    {"Esc", 27, 0},
    {"Space", 32, 0},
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
};

std::string KeyToken(const ScriptKey& key) {
  std::string token = key.atLook ? "poll:" : "";
  for (const KeyName& named : KeyNames) {
    if (named.ch == key.ch && named.scan == key.scan) return token + std::string(named.name);
  }
  if (key.scan != 0) Fault("a key without a character that has no name");
  return token + static_cast<char>(key.ch);
}

bool IsFrameName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
    if (!fits) return false;
  }
  return true;
}

std::string Written(const Script& script) {
  std::string text;
  for (const ScriptStep& step : script.steps) {
    switch (step.kind) {
      case ScriptStep::Keys:
        if (step.keys.empty()) Fault("a key step without keys");
        text += "{";
        for (const ScriptKey& key : step.keys) text += " " + KeyToken(key);
        text += " }\n";
        break;
      case ScriptStep::Pause:
        if (step.pauseMs < 0 || step.pauseMs > 1'000'000'000) Fault("a pause out of range");
        text += "wait:" + std::to_string(step.pauseMs) + "\n";
        break;
      case ScriptStep::Snap:
        if (!IsFrameName(step.snapName)) Fault("a frame name that is no plain file name");
        text += "snap:" + step.snapName + "\n";
        break;
    }
  }
  return text;
}

bool SameSteps(const Script& a, const Script& b) {
  if (a.steps.size() != b.steps.size()) return false;
  for (size_t i = 0; i < a.steps.size(); ++i) {
    const ScriptStep &x = a.steps[i], &y = b.steps[i];
    if (x.kind != y.kind || x.keys != y.keys || x.pauseMs != y.pauseMs ||
        x.snapName != y.snapName) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Script script = ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!script.error.empty()) {
    if (!script.steps.empty()) Fault("a usage error that still gave steps");
    return 0;
  }
  const Script again = ParseScript(Written(script));
  if (!again.error.empty() || !SameSteps(script, again)) Fault("a written script parsed otherwise");
  return 0;
}
