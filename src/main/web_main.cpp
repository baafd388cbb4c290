// The game in a web page. In its test mode the page passes
// "--clock HH:MM:SS", the headless runner's start time.
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/web/settings_store.h"
#include "platform/web/web_backend.h"
#include "shell/startup.h"

namespace {

// Gives milliseconds since midnight, or nothing unless the text is three two-digit fields in
// range: 01:02:03 gives ((1 * 60 + 2) * 60 + 3) * 1000 = 3723000.
std::optional<int64_t> ParseClock(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  int64_t fields[3] = {};
  for (int i = 0; i < 3; ++i) {
    const char tens = text[static_cast<size_t>(3 * i)];
    const char ones = text[static_cast<size_t>(3 * i + 1)];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return std::nullopt;
    fields[i] = (tens - '0') * 10 + (ones - '0');
  }
  if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return std::nullopt;
  return ((fields[0] * 60 + fields[1]) * 60 + fields[2]) * 1000;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<int64_t> pinned;
  // A malformed time leaves pinned empty, just as when no clock is passed.
  if (argc == 3 && std::string_view(argv[1]) == "--clock") pinned = ParseClock(argv[2]);
  PrepareGameDirectory();
  if (chdir(GameDir) != 0) return 1;
  // Static storage keeps the pointer given to InstallBackend valid beyond main's own frame.
  static WebBackend backend(pinned);
  backend.Start();
  InstallBackend(&backend);
  RunFlarnox();
}
