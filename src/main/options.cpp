#include "main/options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>

#include "build_id.h"

namespace {

std::optional<int> WholeNumber(std::string_view text, int lowest, int highest) {
  int value = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (fault != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// A path meant from where the game was started, before it enters its game
// directory.
std::string Absolute(std::string_view path) {
  std::error_code ignored;
  return std::filesystem::absolute(std::filesystem::path(path), ignored)
      .lexically_normal()
      .string();
}

using OptionRow = ::OptionRow<GameOptions>;

const OptionRow Options[] = {
    Listed<GameOptions>(shared_option::Dir,
                        "play in DIR (made, and given the default files it lacks)"),
    {"--fullscreen", "", "start in fullscreen (Alt+Enter or F11 toggles it)",
     [](GameOptions& o, std::string_view) -> std::string {
       o.fullscreen = true;
       return {};
     }},
    {"--scale", "N", "a window of N x 640 x 480 pixels, N from 1 to 8",
     [](GameOptions& o, std::string_view value) -> std::string {
       const auto scale = WholeNumber(value, 1, 8);
       if (!scale)
         return "--scale wants a whole number from 1 to 8, not '" + std::string(value) + "'";
       o.scale = *scale;
       return {};
     }},
    {"--volume", "N", "loudness of tones and clips, 0 (silent) to 100 (default)",
     [](GameOptions& o, std::string_view value) -> std::string {
       const auto volume = WholeNumber(value, 0, 100);
       if (!volume)
         return "--volume wants a whole number from 0 to 100, not '" + std::string(value) + "'";
       o.volume = *volume;
       o.volumeGiven = true;
       return {};
     }},
    Listed<GameOptions>(shared_option::Record, "write a replay of the game to FILE"),
    Listed<GameOptions>(shared_option::Replay, "play the replay in FILE back (Esc leaves)"),
    {"--speed", "N", "play a replay N times as fast, 1 (its pace) to 1000",
     [](GameOptions& o, std::string_view value) -> std::string {
       const auto speed = WholeNumber(value, 1, 1000);
       if (!speed)
         return "--speed wants a whole number from 1 to 1000, not '" + std::string(value) + "'";
       o.speed = *speed;
       return {};
     }},
    Listed<GameOptions>(shared_option::Force, "play a replay of other files; --record over a file"),
    Listed<GameOptions>(shared_option::Log, "write the event log (JSON Lines) to FILE"),
    Listed<GameOptions>(shared_option::Frames, "write the last frame to DIR/final.png"),
    // The network's options are taken out of the command line before the
    // table reads it (net/session.h): here they are listed, and a form the
    // network's parser did not take is refused.
    {"--host", "[ADDRESS:]PORT", "host a game over the network; prints the join code",
     [](GameOptions&, std::string_view) -> std::string { return "--host needs [ADDRESS:]PORT"; }},
    {"--join", "HOST[:PORT] CODE", "join the game hosted at HOST as player 2",
     [](GameOptions&, std::string_view) -> std::string {
       return "--join needs HOST[:PORT] and the join code";
     }},
    {"--watch", "HOST[:PORT] CODE", "watch the game hosted at HOST",
     [](GameOptions&, std::string_view) -> std::string {
       return "--watch needs HOST[:PORT] and the join code";
     }},
    {"--help", "", "show this help and leave",
     [](GameOptions& o, std::string_view) -> std::string {
       o.help = true;
       return {};
     }},
    {"--version", "", "show the version and leave",
     [](GameOptions& o, std::string_view) -> std::string {
       o.version = true;
       return {};
     }},
};

}  // namespace

ParsedGameOptions ParseGameArguments(const std::vector<std::string>& args) {
  ParsedGameOptions parsed;
  GameOptions& o = parsed.options;
  parsed.error = ParseCommandLine<GameOptions>(args, Options, {"option", ""}, o);
  if (!parsed.error.empty()) return parsed;
  if (!o.recordPath.empty() && !o.replayPath.empty()) {
    parsed.error = "--record and --replay do not go together";
    return parsed;
  }
  for (std::string* path : {&o.recordPath, &o.replayPath, &o.logPath, &o.framesDir}) {
    if (!path->empty()) *path = Absolute(*path);
  }
  return parsed;
}

std::string GameUsage() {
  std::string text =
      "Usage: flarnox [OPTION]...\n"
      "FLARNOX 3.0, an artillery duel for two players, in a window.\n"
      "The game keeps its files in its game directory: the current directory when\n"
      "it holds flarnox3.dat, otherwise $XDG_DATA_HOME/flarnox (by default\n"
      "~/.local/share/flarnox), which the first start makes from the installed\n"
      "default files.\n\n";
  text += OptionHelp<GameOptions>(Options, 22);
  text +=
      "\nExit status: 0 when the game is left from the title screen or no window can\n"
      "be opened; 64 for a malformed command line; 73 when the game directory cannot\n"
      "be made; the game's own codes for its file and memory errors (2, 100, 101,\n"
      "106, 203); for a replay 80 for a malformed journal, 81 for one that ends\n"
      "before the game, 82 for other files than the recording's, 83 for a journal\n"
      "that does not fit the game.\n";
  return text;
}

std::string GameVersion() {
  return "flarnox " FLARNOX_VERSION " (build " FLARNOX_BUILD_ID ")\n";
}
