/*
 * Turns the runner's arguments into a RunnerOptions and makes the help text, both from the one
 * table of options. A row's function checks its value and stores it, answering with an empty
 * string or with the text of the fault. Rules that tie several options together are checked after
 * all rows have run, since the options may come in any order. The options count only when the
 * error is empty, because a refused value may already have changed some of them. Paths are only
 * stored here, not opened.
 */
#include "platform/headless/options.h"

namespace {

// Takes exactly two ASCII digits: "07" gives 7, while "7" and "+7" are refused. value is set even
// when it is not below limit, so it may be used only after true.
bool TwoDigits(std::string_view text, int limit, int& value) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') {
    return false;
  }
  value = (text[0] - '0') * 10 + (text[1] - '0');
  return value < limit;
}

// A limit in milliseconds: digits only, at least 1, up to a year.
std::optional<int64_t> ParseLimit(std::string_view text) {
  // 31,622,400,000 ms, which does not fit in 32 bits; the int64_t on the first factor makes the
  // whole product 64-bit.
  constexpr int64_t Longest = int64_t{366} * 24 * 3600 * 1000;
  // Twelve digits are at most 999,999,999,999, so the loop below cannot overflow. Leading zeros
  // count towards the twelve.
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t ms = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    ms = ms * 10 + (c - '0');
  }
  // "0" and "000" get this far and are refused here.
  if (ms < 1 || ms > Longest) return std::nullopt;
  return ms;
}

}  // namespace

// "round:3,turn:2" gives 3 and 2, and "round:3" gives 3 and 1. On false, round and turn may
// already have been written.
bool ParseStopAt(std::string_view text, int& round, int& turn) {
  const auto number = [](std::string_view digits, int& value) {
    // From 1 to 9999, without leading zeros. Zero must stay refused: ParseRunnerArguments takes a
    // stopRound of 0 to mean that --stop-at was not given.
    if (digits.empty() || digits.size() > 4 || digits[0] == '0') return false;
    value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    return true;
  };
  if (!text.starts_with("round:")) return false;
  text.remove_prefix(6);
  const size_t comma = text.find(',');
  // Without a comma, comma is npos and substr takes all that is left. In "round:3x" the x then
  // reaches number, which refuses it.
  if (!number(text.substr(0, comma), round)) return false;
  turn = 1;
  if (comma == std::string_view::npos) return true;
  // "round:3," leaves an empty rest, which is refused, and so is "round:3,turn:2,x", because
  // number gets "2,x" and a comma is no digit.
  const std::string_view rest = text.substr(comma + 1);
  return rest.starts_with("turn:") && number(rest.substr(5), turn);
}

// "12:30:05" gives ((12 * 60 + 30) * 60 + 5) * 1000 = 45,005,000. "24:00:00" is refused, so the
// result stays below one day.
std::optional<int64_t> ParseClock(std::string_view text) {
  int hours = 0, minutes = 0, seconds = 0;
  // The length is tested first, which keeps the fixed positions read after it inside text.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':' ||
      !TwoDigits(text.substr(0, 2), 24, hours) || !TwoDigits(text.substr(3, 2), 60, minutes) ||
      !TwoDigits(text.substr(6, 2), 60, seconds)) {
    return std::nullopt;
  }
  return ((int64_t{hours} * 60 + minutes) * 60 + seconds) * 1000;
}

namespace {

using OptionRow = ::OptionRow<RunnerOptions>;

// Shared by the two limit options; name is only for the message. A refused value leaves limit as
// it was.
std::string SetLimit(std::string_view name, std::string_view value, int64_t& limit) {
  const auto ms = ParseLimit(value);
  if (!ms) {
    return std::string(name) + " wants a number of milliseconds from 1, not '" +
           std::string(value) + "'";
  }
  limit = *ms;
  return {};
}

std::string SetHelp(RunnerOptions& o, std::string_view) {
  o.help = true;
  return {};
}

// The defaults told in these texts are written by hand: 12:00:00, 600000 and 3600000 repeat the
// initial values in RunnerOptions and must change along with them.
const OptionRow Options[] = {
    Listed<RunnerOptions>(shared_option::Dir, "the game directory (default: the current one)"),
    {"--keys", "SCRIPT", "the key script; --keys @FILE reads it from FILE",
     [](RunnerOptions& o, std::string_view value) -> std::string {
       // Only a bare @ is refused. "@FILE" is stored with its @, which is what later tells a file
       // name from a script. An empty value is let through and then counts as no --keys in the
       // checks on combined options.
       if (value == "@") return "--keys @ needs a file name";
       o.keys = value;
       return {};
     }},
    Listed<RunnerOptions>(shared_option::Frames,
                          "where frames go (made when missing): 8-bit indexed PNG,\n"
                          "each pixel its colour index, the palette the colours in\n"
                          "effect; final.png when the run ends"),
    Listed<RunnerOptions>(shared_option::Log,
                          "the event log, JSON Lines, each event with its virtual\n"
                          "time in ms (\"t\"): the speaker's changes (\"tone\" with\n"
                          "\"hz\", \"off\"), programs run (\"run\": \"program\", \"line\"),\n"
                          "console lines (\"console\": \"text\") and the end (\"exit\": \"code\")"),
    {"--clock", "HH:MM:SS", "the virtual time of day at the start (default 12:00:00)",
     [](RunnerOptions& o, std::string_view value) -> std::string {
       const auto clock = ParseClock(value);
       if (!clock) return "--clock wants HH:MM:SS, not '" + std::string(value) + "'";
       o.startMs = *clock;
       return {};
     }},
    {"--max-ms", "MS",
     "stop the run after MS ms of virtual time (default 600000,\n"
     "ten minutes)",
     [](RunnerOptions& o, std::string_view value) { return SetLimit("--max-ms", value, o.maxMs); }},
    {"--max-work-ms", "MS",
     "stop the run after MS ms of the game's drawing work, timed\n"
     "as on the machine it was made for (default 3600000, an\n"
     "hour): a run in which no virtual time passes (computer\n"
     "players whose every shell a huge wind pins to a wall)\n"
     "ends too",
     [](RunnerOptions& o, std::string_view value) {
       return SetLimit("--max-work-ms", value, o.maxWorkMs);
     }},
    Listed<RunnerOptions>(shared_option::Record,
                          "write a journal of the run (docs/REPLAYS.md), a new file\n"
                          "that is never one of the game's own"),
    Listed<RunnerOptions>(shared_option::Replay,
                          "play a journal instead of a script, as fast as it goes;\n"
                          "the limits do not apply"),
    Listed<RunnerOptions>(shared_option::Force,
                          "play a journal recorded with other files; with --record,\n"
                          "write over a file that is there"),
    {"--turns", "FILE",
     "write the turn record: a line at each turn's start (round,\n"
     "turn, player, angle, power, both energies, both tank\n"
     "centres, wind, a short hash of the screen, events logged\n"
     "so far) and one at the end (the SHA-256 of the last\n"
     "screen and of the log)",
     [](RunnerOptions& o, std::string_view value) -> std::string {
       // An empty turnsPath is the value the option starts with, so an empty name could not be
       // told from no --turns at all.
       if (value.empty()) return "--turns needs a file name";
       o.turnsPath = value;
       return {};
     }},
    {"--set", "ROW=VALUE",
     "first make VALUE the value of row ROW of the game\n"
     "directory's flarnox3.dat, which is changed; repeatable",
     [](RunnerOptions& o, std::string_view value) -> std::string {
       // Edits are collected in the order given; the form ROW=VALUE is not checked here.
       o.settingsEdits.emplace_back(value);
       return {};
     }},
    {"--stop-at", "round:R[,turn:T]",
     "end the replay at the start of turn T (1 when not given)\n"
     "of round R, counted from the journal's first match; its\n"
     "frame is final.png; 65 when the journal has no such turn",
     [](RunnerOptions& o, std::string_view value) -> std::string {
       if (!ParseStopAt(value, o.stopRound, o.stopTurn))
         return "--stop-at wants round:R or round:R,turn:T, not '" + std::string(value) + "'";
       return {};
     }},
    {"--info", "FILE",
     "tell what the journal FILE holds: its program and build,\n"
     "date, settings, players, rounds, result and length, from\n"
     "a silent replay on the game directory's files",
     [](RunnerOptions& o, std::string_view value) -> std::string {
       // An empty infoPath means that --info was not given, so it cannot be taken as a name.
       if (value.empty()) return "--info needs a journal";
       o.infoPath = value;
       return {};
     }},
    {"--help", "", "this text", SetHelp},
    {"-h", "", "", SetHelp},
};

}  // namespace

ParsedOptions ParseRunnerArguments(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  RunnerOptions& options = parsed.options;
  parsed.error = ParseCommandLine<RunnerOptions>(args, Options, {"argument", "a value"}, options);
  if (!parsed.error.empty()) return parsed;
  // Empty strings and a stopRound of 0 stand for options not given. The chain tells only the first
  // rule broken: --replay with both --keys and --info gets this message, not the one about --info.
  if (!options.replayPath.empty() && (!options.keys.empty() || !options.recordPath.empty())) {
    parsed.error = "--replay plays a journal: it takes no --keys or --record";
  } else if (options.stopRound != 0 && options.replayPath.empty()) {
    parsed.error = "--stop-at is for --replay";
  } else if (!options.infoPath.empty() && (!options.keys.empty() || !options.recordPath.empty() ||
                                           !options.replayPath.empty())) {
    // Two more companions of --info are refused by the neighbouring rules: --stop-at by the one
    // above and --force by the one below, as both want a --replay that --info cannot have.
    parsed.error = "--info reads a journal: it takes no --keys, --record or --replay";
  } else if (options.force && options.replayPath.empty() && options.recordPath.empty()) {
    parsed.error = "--force is for --replay or --record";
  }
  return parsed;
}

// Only the list of options comes from the table. The usage lines and the exit codes are written by
// hand, so a new option or code has to be added here too; 99, for one, is
// HeadlessBackend::ScriptEndCode.
std::string RunnerUsage() {
  return "Usage: flarnox-headless [--dir DIR] [--keys SCRIPT | --keys @FILE] [--frames DIR]\n"
         "                        [--log FILE] [--clock HH:MM:SS] [--max-ms MS]\n"
         "                        [--max-work-ms MS] [--record FILE [--force]] [--turns FILE]\n"
         "                        [--set ROW=VALUE]...\n"
         "       flarnox-headless --replay FILE [--force] [--dir DIR] [--frames DIR] [--log "
         "FILE]\n"
         "                        [--turns FILE] [--set ROW=VALUE]... [--stop-at "
         "round:R[,turn:T]]\n"
         "       flarnox-headless --info FILE [--dir DIR]\n"
         "Runs the game without a window on a virtual clock, typing the keys of a\n"
         "script. The same arguments and files give the same frames and log, byte for\n"
         "byte.\n" +
         OptionHelp<RunnerOptions>(Options, 20) +
         "Exit: the game's code when it ends; 99 when it waits for the keyboard after\n"
         "the script is used up, or when a limit stops it (one line on stderr says\n"
         "which); 64 for malformed arguments or script or a script file over 16 MiB,\n"
         "66 for a script file or game directory that cannot be read or a script\n"
         "that is not a regular file, 73 when a frame or the log cannot be written\n"
         "whole (a full disk too); 128 + N when ended by signal N (130 for SIGINT,\n"
         "143 for SIGTERM); for a replay 80 for a malformed journal, 81 for one that\n"
         "ends before the game, 82 for other files than the recording's, 83 for a\n"
         "journal that does not fit the game, 84 for one made by a build of another\n"
         "behaviour, 65 for a --stop-at turn the journal does not hold.\n";
}
