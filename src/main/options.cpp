/*
 * Reads the game's command line into GameOptions and writes the help, both from one table of
 * options. The parser splits each argument into name and value, finds the row, checks whether a
 * value is due, and lets the row's function test and store it. The first fault ends the parse with
 * its message. Paths for recording, replaying, logging and frames are made absolute here, since
 * the game changes directory later.
 */
#include "main/options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>

namespace {

// Returns the number only when the whole text is one and lies within both bounds, which are
// themselves allowed.
std::optional<int> WholeNumber(std::string_view text, int lowest, int highest) {
  int value = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the end must be checked too: 12x
  // parses as 12 but leaves the x. Empty text and numbers too large for an int come back as a
  // fault.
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

// Sets the option from its value (empty for an option that takes none) and
// returns what is wrong with it, or nothing.
using Apply = std::string (*)(GameOptions&, std::string_view value);

// One option as both the parser and the help see it. Whether the value's name is empty decides if
// the parser demands a value or refuses one, so that field is more than help text.
struct OptionRow {
  std::string_view name;
  // The value's name in the help; empty for an option without a value.
  std::string_view value;
  std::string_view help;
  Apply apply;
};

// The help lists the rows in this order. The functions capture nothing, which lets them convert to
// the plain function pointer in Apply.
const OptionRow Options[] = {
    {"--dir", "DIR", "play in DIR (made, and given the default files it lacks)",
     [](GameOptions& o, std::string_view value) -> std::string {
       // An empty value can still arrive here, from --dir= or an empty argument, because the
       // parser only checks that a value was given.
       if (value.empty()) return "--dir needs a directory";
       // Kept as typed: ChooseGameDir resolves it against the current directory.
       o.dir = value;
       return {};
     }},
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
       // Tells a volume that was asked for from the default, even when both are 100; main sets
       // FLARNOX_VOLUME only when this is true.
       o.volumeGiven = true;
       return {};
     }},
    {"--record", "FILE", "write a replay of the game to FILE",
     [](GameOptions& o, std::string_view value) -> std::string {
       if (value.empty()) return "--record needs a file";
       // The row for --replay makes the same check the other way round, so the pair is refused in
       // either order.
       if (!o.replayPath.empty()) return "--record and --replay do not go together";
       o.recordPath = Absolute(value);
       return {};
     }},
    {"--replay", "FILE", "play the replay in FILE back (Esc leaves)",
     [](GameOptions& o, std::string_view value) -> std::string {
       if (value.empty()) return "--replay needs a file";
       if (!o.recordPath.empty()) return "--record and --replay do not go together";
       o.replayPath = Absolute(value);
       return {};
     }},
    {"--speed", "N", "play a replay N times as fast, 1 (its pace) to 1000",
     [](GameOptions& o, std::string_view value) -> std::string {
       const auto speed = WholeNumber(value, 1, 1000);
       if (!speed)
         return "--speed wants a whole number from 1 to 1000, not '" + std::string(value) + "'";
       o.speed = *speed;
       return {};
     }},
    {"--force", "", "replay despite other files; --record writes over a file",
     [](GameOptions& o, std::string_view) -> std::string {
       o.force = true;
       return {};
     }},
    {"--log", "FILE", "write the event log (JSON Lines) to FILE",
     [](GameOptions& o, std::string_view value) -> std::string {
       if (value.empty()) return "--log needs a file";
       o.logPath = Absolute(value);
       return {};
     }},
    {"--frames", "DIR", "write the last frame to DIR/final.png",
     [](GameOptions& o, std::string_view value) -> std::string {
       if (value.empty()) return "--frames needs a directory";
       o.framesDir = Absolute(value);
       return {};
     }},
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
       // Only noted here, and parsing goes on: a bad argument after --help still ends in an error,
       // which main looks at first.
       o.help = true;
       return {};
     }},
    {"--version", "", "show the version and leave",
     [](GameOptions& o, std::string_view) -> std::string {
       o.version = true;
       return {};
     }},
};

// Names must match in full; a shortened option is unknown. The result points into the static
// table, or is null.
const OptionRow* Find(std::string_view name) {
  for (const OptionRow& row : Options) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace

// Expects the arguments without the program's name. On a fault the options before it are already
// stored in the result, so the error must be tested before they are used.
ParsedGameOptions ParseGameArguments(const std::vector<std::string>& args) {
  ParsedGameOptions parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    // No value and an empty value are different things here: --help= has an empty one and is
    // refused, as --help takes none.
    std::optional<std::string_view> value;
    // Split at the first equals sign only, so --log=a=b.txt names the file a=b.txt.
    if (const size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const OptionRow* row = Find(name);
    if (!row) {
      parsed.error = "unknown option '" + args[i] + "'";
      return parsed;
    }
    if (row->value.empty() && value) {
      parsed.error = std::string(name) + " takes no value";
      return parsed;
    }
    if (!row->value.empty() && !value) {
      if (i + 1 == args.size()) {
        parsed.error = std::string(name) + " needs " + std::string(row->value);
        return parsed;
      }
      // The next argument is taken as the value whatever it looks like, and the index moves past
      // it. So --volume -5 reaches the range check and is refused there with its own message.
      value = args[++i];
    }
    // An option without a value gets an empty one, which its function ignores.
    if (std::string fault = row->apply(parsed.options, value.value_or("")); !fault.empty()) {
      parsed.error = std::move(fault);
      return parsed;
    }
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
  // The width that the name and its value are padded to, so that the help texts line up.
  constexpr size_t HelpColumn = 22;
  for (const OptionRow& row : Options) {
    std::string left = "  " + std::string(row.name);
    if (!row.value.empty()) left += " " + std::string(row.value);
    // At least one space always follows. "  --dir DIR" has 11 characters and is filled up to 22,
    // while "  --host [ADDRESS:]PORT" has 23 and grows to 24, pushing its help text to the right
    // instead of being cut.
    left.resize(std::max(left.size() + 1, HelpColumn), ' ');
    text += left + std::string(row.help);
    text += "\n";
  }
  text +=
      "\nExit status: 0 when the game is left from the title screen or no window can\n"
      "be opened; 64 for a malformed command line; 73 when the game directory cannot\n"
      "be made; the game's own codes for its file and memory errors (2, 100, 101,\n"
      "106, 203); for a replay 80 for a malformed journal, 81 for one that ends\n"
      "before the game, 82 for other files than the recording's, 83 for a journal\n"
      "that does not fit the game.\n";
  return text;
}

// The literals are joined at compile time, so FLARNOX_VERSION must be defined as a quoted string.
std::string GameVersion() {
  return "flarnox " FLARNOX_VERSION "\n";
}
