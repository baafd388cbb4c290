// The game's command line: what each option sets, what is refused, and the
// help that lists every option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/options.h"
#include "platform/headless/options.h"

namespace {

// An argument list and the options it must give. Without --scale the scale is 0, and without
// --volume the volume is 100.
struct Accepted {
  std::vector<std::string> args;
  std::string dir;
  bool fullscreen;
  int scale;
  int volume;
  bool help;
};

// A value may follow its option as the next argument or after an equals sign, and a repeated
// option takes its last value: --scale=1 and then --scale=8 gives 8.
TEST(GameOptionsTest, SoundArgumentsSetTheirOptions) {
  const Accepted cases[] = {
      {{}, "", false, 0, 100, false},
      {{"--dir", "/tmp/a b"}, "/tmp/a b", false, 0, 100, false},
      {{"--dir=games"}, "games", false, 0, 100, false},
      {{"--fullscreen", "--scale", "3"}, "", true, 3, 100, false},
      {{"--scale=1", "--scale=8"}, "", false, 8, 100, false},
      {{"--volume", "0"}, "", false, 0, 0, false},
      {{"--volume=100", "--help"}, "", false, 0, 100, true},
  };
  for (const Accepted& c : cases) {
    const ParsedGameOptions parsed = ParseGameArguments(c.args);
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    ASSERT_EQ(parsed.error, "") << what;
    EXPECT_EQ(parsed.options.dir, c.dir) << what;
    EXPECT_EQ(parsed.options.fullscreen, c.fullscreen) << what;
    EXPECT_EQ(parsed.options.scale, c.scale) << what;
    EXPECT_EQ(parsed.options.volume, c.volume) << what;
    EXPECT_EQ(parsed.options.help, c.help) << what;
  }
  // The default volume is 100 as well, so this flag is what tells a volume that was asked for from
  // one that was not.
  EXPECT_TRUE(ParseGameArguments({"--volume", "40"}).options.volumeGiven);
  EXPECT_FALSE(ParseGameArguments({}).options.volumeGiven);
  EXPECT_TRUE(ParseGameArguments({"--version"}).options.version);
}

// The messages are compared word for word. A number must fill its whole argument, so '2x' and ''
// are refused, and the '-1' after --volume is read as its value, not as another option. Asking for
// --help does not hide a fault that comes after it.
TEST(GameOptionsTest, FaultyArgumentsAreRefusedWithTheReason) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-h"}, "unknown option '-h'"},
      {{"game-dir"}, "unknown option 'game-dir'"},
      {{"--dir"}, "--dir needs DIR"},
      {{"--dir="}, "--dir needs a directory"},
      {{"--scale", "0"}, "--scale wants a whole number from 1 to 8, not '0'"},
      {{"--scale", "9"}, "--scale wants a whole number from 1 to 8, not '9'"},
      {{"--scale", "2x"}, "--scale wants a whole number from 1 to 8, not '2x'"},
      {{"--volume", "-1"}, "--volume wants a whole number from 0 to 100, not '-1'"},
      {{"--volume=101"}, "--volume wants a whole number from 0 to 100, not '101'"},
      {{"--volume", ""}, "--volume wants a whole number from 0 to 100, not ''"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--help", "--bogus"}, "unknown option '--bogus'"},
      {{"--record", "a.jnl", "--replay", "b.jnl"}, "--record and --replay do not go together"},
      {{"--replay"}, "--replay needs FILE"},
      {{"--speed", "0"}, "--speed wants a whole number from 1 to 1000, not '0'"},
      {{"--force=1"}, "--force takes no value"},
      {{"--watch=host:1"}, "--watch needs HOST[:PORT] and the join code"},
  };
  for (const auto& [args, error] : cases) {
    // The label args[0] needs a list with at least one argument, which holds for the rows above
    // but would not for an empty one.
    EXPECT_EQ(ParseGameArguments(args).error, error) << args[0];
  }
}

TEST(GameOptionsTest, TheHelpListsEveryOption) {
  const std::string usage = GameUsage();
  for (const char* option :
       {"--dir DIR", "--fullscreen", "--scale N", "--volume N", "--record FILE", "--replay FILE",
        "--speed N", "--force", "--log FILE", "--frames DIR", "--host", "--join", "--watch",
        "--help", "--version"}) {
    // Searching for the line break and the two spaces as well finds an option at the start of its
    // own row, not a mention of it in another row's text.
    EXPECT_NE(usage.find(std::string("\n  ") + option), std::string::npos) << option;
  }
  // Steps from one line break to the next and holds each line to 80 characters; text after the
  // last line break would not be measured.
  for (size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
  }
}

// The options both programs take are one set of rows: each refuses the same
// faults in the same words in the window and the headless runner.
TEST(GameOptionsTest, TheSharedOptionsReadAsTheRunnersDo) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--dir="}, "--dir needs a directory"},  {{"--frames="}, "--frames needs a directory"},
      {{"--log="}, "--log needs a file"},       {{"--record="}, "--record needs a file"},
      {{"--replay="}, "--replay needs a file"}, {{"--force=1"}, "--force takes no value"},
  };
  for (const auto& [args, error] : cases) {
    // Both parsers are held to the same string, so rewording a message for one program alone fails
    // here.
    EXPECT_EQ(ParseGameArguments(args).error, error) << args[0];
    EXPECT_EQ(ParseRunnerArguments(args).error, error) << args[0];
  }
  // Mixes the two ways of giving a value, so both parsers must accept either.
  const std::vector<std::string> sound{"--dir", "d", "--log=l", "--frames", "f", "--record", "r"};
  const GameOptions game = ParseGameArguments(sound).options;
  const RunnerOptions runner = ParseRunnerArguments(sound).options;
  EXPECT_EQ(game.dir, "d");
  EXPECT_EQ(runner.dir, "d");
  // The window makes paths absolute before it enters its game directory; the
  // runner does so when it sets up the run.
  EXPECT_TRUE(game.logPath.ends_with("/l") && game.logPath.starts_with('/')) << game.logPath;
  EXPECT_EQ(runner.logPath, "l");
  // Just the end is compared, because the front depends on the directory the tests are run from.
  EXPECT_TRUE(game.framesDir.ends_with("/f")) << game.framesDir;
  EXPECT_EQ(runner.framesDir, "f");
  EXPECT_TRUE(game.recordPath.ends_with("/r")) << game.recordPath;
  EXPECT_EQ(runner.recordPath, "r");
}

}  // namespace
