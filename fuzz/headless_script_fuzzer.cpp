// Any text as the headless runner's key script: ParseScript gives either a
// usage error and no steps, or steps that are all well formed: groups hold
// keys, pauses stay in range, frame names cannot leave the frame directory.
// A sound script, written out again, parses to the same steps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_backend.h"
#include "platform/console/backend.h"
#include "platform/headless/script.h"

namespace {

std::string KeyToken(const ScriptKey& key) {
  std::string token = key.atLook ? "poll:" : "";
  for (const NamedKey& named : ScriptKeyNames()) {
    if (named.ch == key.ch && named.scan == key.scan) return token + std::string(named.name);
  }
  if (key.scan != 0) Fault("a key without a character that has no name");
  return token + static_cast<char>(key.ch);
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
