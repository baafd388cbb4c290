// The programs' command lines: options as --name VALUE or --name=VALUE, each
// one row of a program's table. The options the window and the headless runner
// share (the game directory, the journal, the log and the frames) are defined
// once here; each program lists them in its table with its own help.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the shared options set; a program's options derive from it.
struct SharedOptions {
  // The game directory; a program chooses its own default.
  std::string dir;
  // A journal written of the game, or played back instead of the keyboard
  // (forced when its files differ from the game directory's).
  std::string recordPath;
  std::string replayPath;
  bool force = false;
  // The event log, and where the frames go.
  std::string logPath;
  std::string framesDir;
};

// Sets the option from its value (empty for an option that takes none) and
// returns what is wrong with it, or nothing.
using ApplyShared = std::string (*)(SharedOptions&, std::string_view value);

struct SharedOption {
  std::string_view name;
  // The value's name; empty for an option without a value.
  std::string_view value;
  ApplyShared apply;
};

namespace shared_option {
inline constexpr SharedOption Dir{"--dir", "DIR",
                                  [](SharedOptions& o, std::string_view value) -> std::string {
                                    if (value.empty()) return "--dir needs a directory";
                                    o.dir = value;
                                    return {};
                                  }};
inline constexpr SharedOption Record{"--record", "FILE",
                                     [](SharedOptions& o, std::string_view value) -> std::string {
                                       if (value.empty()) return "--record needs a file";
                                       o.recordPath = value;
                                       return {};
                                     }};
inline constexpr SharedOption Replay{"--replay", "FILE",
                                     [](SharedOptions& o, std::string_view value) -> std::string {
                                       if (value.empty()) return "--replay needs a file";
                                       o.replayPath = value;
                                       return {};
                                     }};
inline constexpr SharedOption Force{"--force", "",
                                    [](SharedOptions& o, std::string_view) -> std::string {
                                      o.force = true;
                                      return {};
                                    }};
inline constexpr SharedOption Log{"--log", "FILE",
                                  [](SharedOptions& o, std::string_view value) -> std::string {
                                    if (value.empty()) return "--log needs a file";
                                    o.logPath = value;
                                    return {};
                                  }};
inline constexpr SharedOption Frames{"--frames", "DIR",
                                     [](SharedOptions& o, std::string_view value) -> std::string {
                                       if (value.empty()) return "--frames needs a directory";
                                       o.framesDir = value;
                                       return {};
                                     }};
}  // namespace shared_option

// A row of a program's table: an option of its own (apply), or a shared one
// (shared) with the program's help.
template <typename Options>
struct OptionRow {
  std::string_view name;
  // The value's name in the help; empty for an option without a value.
  std::string_view value;
  // Its help; lines after the first are indented to the help's column. An
  // option without help is not listed.
  std::string_view help;
  std::string (*apply)(Options&, std::string_view value) = nullptr;
  ApplyShared shared = nullptr;
};

template <typename Options>
constexpr OptionRow<Options> Listed(const SharedOption& option, std::string_view help) {
  return {option.name, option.value, help, nullptr, option.apply};
}

// How a program words a command line of the wrong shape.
struct CommandLineWords {
  // "option" or "argument": "unknown option '-x'".
  std::string_view unknown;
  // "NAME needs " this when the value is missing; empty: the value's name.
  std::string_view missingValue;
};

// Reads args (those after the program's name) into options; returns what is
// wrong with them, or nothing. The first fault ends the reading.
template <typename Options>
std::string ParseCommandLine(const std::vector<std::string>& args,
                             std::span<const OptionRow<Options>> rows,
                             const CommandLineWords& words, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> value;
    if (const size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [name](const OptionRow<Options>& r) { return r.name == name; });
    if (row == rows.end()) return "unknown " + std::string(words.unknown) + " '" + args[i] + "'";
    if (row->value.empty() && value) return std::string(name) + " takes no value";
    if (!row->value.empty() && !value) {
      if (i + 1 == args.size()) {
        return std::string(name) + " needs " +
               std::string(words.missingValue.empty() ? row->value : words.missingValue);
      }
      value = args[++i];
    }
    const std::string_view given = value.value_or("");
    if (std::string fault = row->apply ? row->apply(options, given) : row->shared(options, given);
        !fault.empty()) {
      return fault;
    }
  }
  return {};
}

// The help's lines of the listed options, their help from column on.
template <typename Options>
std::string OptionHelp(std::span<const OptionRow<Options>> rows, size_t column) {
  std::string text;
  for (const OptionRow<Options>& row : rows) {
    if (row.help.empty()) continue;
    std::string left = "  " + std::string(row.name);
    if (!row.value.empty()) left += " " + std::string(row.value);
    left.resize(std::max(left.size() + 1, column), ' ');
    text += left;
    for (const char c : row.help) {
      text += c;
      if (c == '\n') text.append(column, ' ');
    }
    text += "\n";
  }
  return text;
}
