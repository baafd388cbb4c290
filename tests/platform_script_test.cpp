/*
 * Checks the two parsers of the headless runner: ParseScript, which turns a key script into steps,
 * and ParseRunnerArguments, which turns the command line into options. Both report a fault through
 * an error string that is empty on success, so the tests look at that string before they use the
 * result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/options.h"
#include "platform/headless/script.h"

namespace {

// Builds the expected key: a character code for ordinary keys, or character 0 with a scan code for
// arrows and function keys. The last argument marks a key written with poll:.
ScriptKey Key(uint8_t ch, uint8_t scan = 0, bool atLook = false) {
  return {ch, scan, atLook};
}

}  // namespace

TEST(PlatformScript, ReadsKeysWaitsSnapsAndGroups) {
  const Script script = ParseScript(
      "Enter  Esc\tSpace Backspace Tab Up Down Left Right CtrlLeft CtrlRight Home End PgUp PgDn "
      "Ins Del F1 F10\n r R , . 5 wait:250 snap:title-1 poll:Esc poll:x { Space poll:Up a }");
  ASSERT_EQ(script.error, "");
  const std::vector<ScriptKey> expectedKeys{
      Key(13),    Key(27),    Key(32),    Key(8),      Key(9),      Key(0, 72),
      Key(0, 80), Key(0, 75), Key(0, 77), Key(0, 115), Key(0, 116), Key(0, 71),
      Key(0, 79), Key(0, 73), Key(0, 81), Key(0, 82),  Key(0, 83),  Key(0, 59),
      Key(0, 68), Key('r'),   Key('R'),   Key(','),    Key('.'),    Key('5')};
  // Each plain key is a step of its own; the other five are the wait, the snap, two polled keys
  // and the group.
  ASSERT_EQ(script.steps.size(), expectedKeys.size() + 5);
  for (size_t i = 0; i < expectedKeys.size(); ++i) {
    EXPECT_EQ(script.steps[i].kind, ScriptStep::Keys);
    EXPECT_EQ(script.steps[i].keys, std::vector<ScriptKey>{expectedKeys[i]}) << i;
  }
  const ScriptStep* rest = &script.steps[expectedKeys.size()];
  EXPECT_EQ(rest[0].kind, ScriptStep::Pause);
  EXPECT_EQ(rest[0].pauseMs, 250);
  EXPECT_EQ(rest[1].kind, ScriptStep::Snap);
  EXPECT_EQ(rest[1].snapName, "title-1");
  EXPECT_EQ(rest[2].keys, std::vector<ScriptKey>{Key(27, 0, true)});
  EXPECT_EQ(rest[3].keys, std::vector<ScriptKey>{Key('x', 0, true)});
  // A group is one step holding all its keys in order, and poll: marks only the key it precedes,
  // here Up.
  EXPECT_EQ(rest[4].keys, (std::vector<ScriptKey>{Key(32), Key(0, 72, true), Key('a')}));
}

TEST(PlatformScript, EmptyScriptHasNoSteps) {
  const Script script = ParseScript(" \n\t ");
  EXPECT_EQ(script.error, "");
  EXPECT_TRUE(script.steps.empty());
}

TEST(PlatformScript, RefusesMalformedTokens) {
  // Key names are case-sensitive, waits take plain digits only, snap names cannot contain a path,
  // and groups must be closed, not empty, not nested and made of keys alone.
  const char* faults[] = {
      "enter",     "Enterr",       "F11",        "wait:",
      "wait:12x",  "wait:-5",      "wait:1.5",   "wait:99999999999",
      "snap:",     "snap:a/b",     "snap:../x",  "poll:",
      "poll:Nope", "{ a",          "a }",        "{ }",
      "{ { a } }", "{ wait:5 a }", "{ snap:x }", "ü",
  };
  for (const char* text : faults) {
    EXPECT_NE(ParseScript(text).error, "") << text;
  }
}

TEST(PlatformRunnerOptions, ReadsEveryOption) {
  // A value may follow its option as the next argument or after an equals sign, so both forms are
  // mixed here.
  const ParsedOptions parsed =
      ParseRunnerArguments({"--dir", "game", "--keys=Enter Esc", "--frames", "out",
                            "--log=run.jsonl", "--clock", "23:59:58"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.dir, "game");
  EXPECT_EQ(parsed.options.keys, "Enter Esc");
  EXPECT_EQ(parsed.options.framesDir, "out");
  EXPECT_EQ(parsed.options.logPath, "run.jsonl");
  // The clock becomes milliseconds since midnight: 23:59:58 is 86398 seconds, so 86398000.
  EXPECT_EQ(parsed.options.startMs, ((23 * 60 + 59) * 60 + 58) * 1000);
  EXPECT_FALSE(parsed.options.help);

  const ParsedOptions defaults = ParseRunnerArguments({});
  EXPECT_EQ(defaults.options.dir, ".");
  EXPECT_EQ(defaults.options.startMs, 12 * 3600 * 1000);
  EXPECT_TRUE(ParseRunnerArguments({"--help"}).options.help);
}

TEST(PlatformRunnerOptions, RefusesMalformedArguments) {
  const std::vector<std::vector<std::string>> faults{
      {"--keys"},
      {"--bogus"},
      {"stray"},
      {"--clock", "24:00:00"},
      {"--clock", "12:60:00"},
      {"--clock", "1:00:00"},
      {"--clock=12:00"},
      {"--dir="},
      {"--keys", "@"},
      {"--help=yes"},
  };
  for (const auto& args : faults) {
    EXPECT_NE(ParseRunnerArguments(args).error, "") << args.front();
  }
}
