#include "platform/headless/options.h"

#include <array>

namespace {

bool TwoDigits(std::string_view text, int limit, int& value) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') {
    return false;
  }
  value = (text[0] - '0') * 10 + (text[1] - '0');
  return value < limit;
}

}  // namespace

std::optional<int64_t> ParseClock(std::string_view text) {
  int hours = 0, minutes = 0, seconds = 0;
  if (text.size() != 8 || text[2] != ':' || text[5] != ':' ||
      !TwoDigits(text.substr(0, 2), 24, hours) || !TwoDigits(text.substr(3, 2), 60, minutes) ||
      !TwoDigits(text.substr(6, 2), 60, seconds)) {
    return std::nullopt;
  }
  return ((int64_t{hours} * 60 + minutes) * 60 + seconds) * 1000;
}

ParsedOptions ParseRunnerArguments(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  RunnerOptions& options = parsed.options;
  const auto fault = [&parsed](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const size_t equals = name.find('=');
        name.starts_with("--") && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    if (name == "--help" || name == "-h") {
      if (value) return fault("--help takes no value");
      options.help = true;
      continue;
    }
    constexpr std::array<std::string_view, 5> Valued{"--dir", "--keys", "--frames", "--log",
                                                     "--clock"};
    bool known = false;
    for (std::string_view option : Valued) known = known || name == option;
    if (!known) return fault("unknown argument '" + args[i] + "'");
    if (!value) {
      if (i + 1 == args.size()) return fault(name + " needs a value");
      value = args[++i];
    }
    if (name == "--dir") {
      if (value->empty()) return fault("--dir needs a directory");
      options.gameDir = *value;
    } else if (name == "--keys") {
      if (*value == "@") return fault("--keys @ needs a file name");
      options.keys = *value;
    } else if (name == "--frames") {
      if (value->empty()) return fault("--frames needs a directory");
      options.framesDir = *value;
    } else if (name == "--log") {
      if (value->empty()) return fault("--log needs a file name");
      options.logPath = *value;
    } else {
      const auto clock = ParseClock(*value);
      if (!clock) return fault("--clock wants HH:MM:SS, not '" + *value + "'");
      options.startMs = *clock;
    }
  }
  return parsed;
}

const char RunnerUsage[] =
    "Usage: flarnox-headless [--dir DIR] [--keys SCRIPT | --keys @FILE] [--frames DIR]\n"
    "                        [--log FILE] [--clock HH:MM:SS]\n"
    "Runs the game without a window on a virtual clock, typing the keys of a\n"
    "script. The same arguments and files give the same frames and log, byte for\n"
    "byte.\n"
    "  --dir DIR         the game directory (default: the current one)\n"
    "  --keys SCRIPT     the key script; --keys @FILE reads it from FILE\n"
    "  --frames DIR      where frames go (made when missing): 8-bit indexed PNG,\n"
    "                    each pixel its colour index, the palette the colours in\n"
    "                    effect; final.png when the run ends\n"
    "  --log FILE        the event log, JSON Lines, each event with its virtual\n"
    "                    time in ms (\"t\"): the speaker's changes (\"tone\" with\n"
    "                    \"hz\", \"off\"), programs run (\"run\": \"program\", \"line\"),\n"
    "                    console lines (\"console\": \"text\") and the end (\"exit\": \"code\")\n"
    "  --clock HH:MM:SS  the virtual time of day at the start (default 12:00:00)\n"
    "  --help            this text\n"
    "Exit: the game's code when it ends; 99 when it waits for a key after the\n"
    "script is used up; 64 for malformed arguments or script, 66 for a script\n"
    "file or game directory that cannot be read, 73 when frames or the log\n"
    "cannot be written.\n";
