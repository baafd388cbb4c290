// Recordings and replays of the headless runner: recording changes nothing,
// a replay gives the run again byte for byte, and a journal that cannot be
// played ends with one line on standard error and its own exit code.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace {

using e2e::fs::path;

const path Runner = e2e::BinaryDir / "flarnox-headless";
const path Golden = e2e::SourceDir / "tests" / "golden";

struct Outcome {
  int code;
  std::string stderrText;
};

Outcome RunnerWith(const std::string& arguments, const path& dir) {
  const path errors = dir / "stderr.txt";
  const int code = e2e::Shell("'" + Runner.string() + "' " + arguments + " >/dev/null 2>'" +
                              errors.string() + "'");
  return {code, e2e::ReadFile(errors)};
}

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { game_ = e2e::CopyGame(temp_.path()); }
  // A replay of the journal at path on the game directory, frames and log in dir/name.
  Outcome Replay(const path& journal, const std::string& name, const std::string& extra = {}) {
    return RunnerWith("--dir '" + game_.string() + "' --replay '" + journal.string() +
                          "' --frames '" + (temp_.path() / name).string() + "' --log '" +
                          (temp_.path() / (name + ".jsonl")).string() + "' " + extra,
                      temp_.path());
  }

  e2e::TempDir temp_;
  path game_;
};

TEST_F(ReplayTest, ARecordedRunIsTheRunAndItsReplayIsTheSameToTheByte) {
  const std::string keys =
      "Enter Space Left Left Down Right Enter Space CtrlLeft Enter wait:2000 Space Esc Esc Esc";
  const e2e::HeadlessRun plain = e2e::RunHeadless(game_, keys, temp_.path(), "plain");
  const path journal = temp_.path() / "run.jnl";
  const Outcome recorded =
      RunnerWith("--dir '" + game_.string() + "' --keys '" + keys + "' --record '" +
                     journal.string() + "' --frames '" + (temp_.path() / "recorded").string() +
                     "' --log '" + (temp_.path() / "recorded.jsonl").string() + "'",
                 temp_.path());
  ASSERT_EQ(recorded.code, plain.exitCode);
  EXPECT_EQ(e2e::ReadFile(temp_.path() / "recorded.jsonl"), plain.log);
  EXPECT_EQ(e2e::ReadFile(temp_.path() / "recorded" / "final.png"),
            e2e::ReadFile(plain.frames / "final.png"));

  const Outcome replayed = Replay(journal, "replay");
  EXPECT_EQ(replayed.code, plain.exitCode) << replayed.stderrText;
  EXPECT_EQ(e2e::ReadFile(temp_.path() / "replay.jsonl"), plain.log);
  EXPECT_EQ(e2e::ReadFile(temp_.path() / "replay" / "final.png"),
            e2e::ReadFile(plain.frames / "final.png"));
}

TEST_F(ReplayTest, AJournalThatCannotBePlayedEndsWithOneLineAndItsCode) {
  const std::string match = e2e::ReadFile(Golden / "match.jnl");
  const size_t begin = match.find("begin\n") + 6;
  const size_t firstLine = match.find('\n', begin) + 1;
  const size_t secondLine = match.find('\n', firstLine) + 1;
  std::string reordered = match.substr(0, begin) + match.substr(firstLine, secondLine - firstLine) +
                          match.substr(begin, firstLine - begin) + match.substr(secondLine);
  const struct {
    std::string name, text;
    int code;
    std::string says;
  } cases[] = {
      {"truncated", match.substr(0, match.size() / 2), 81, "the journal ends after line"},
      {"reordered", reordered, 83, "line "},
      {"garbage",
       "\x7f"
       "ELF\x02\x01\x01\x00 garbage",
       80, "line 1: not a Flarnox journal"},
      {"header-cut", match.substr(0, begin - 10), 80, "the journal ends inside its header"},
      {"oversized", match + std::string(65u << 20, '\n'), 80, "larger than 64 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const path journal = temp_.path() / (c.name + ".jnl");
    e2e::WriteFile(journal, c.text);
    // The match was recorded with ten rounds.
    e2e::EditSettings(game_, {"4=10"});
    const Outcome outcome = Replay(journal, c.name);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_TRUE(outcome.stderrText.starts_with("flarnox-headless: " + journal.string() + ": "))
        << outcome.stderrText;
    EXPECT_NE(outcome.stderrText.find(c.says), std::string::npos) << outcome.stderrText;
    EXPECT_EQ(outcome.stderrText.find('\n'), outcome.stderrText.size() - 1) << outcome.stderrText;
  }
  // A replay that got under way leaves its last frame, as far as it went.
  EXPECT_TRUE(e2e::fs::exists(temp_.path() / "truncated" / "final.png"));
}

TEST_F(ReplayTest, OtherFilesStopAReplayUnlessForcedAndItsSettingsAreTheJournals) {
  const path journal = Golden / "title.jnl";
  const std::string settings = e2e::ReadFile(game_ / "flarnox3.dat");
  std::string picture = e2e::ReadFile(game_ / "flarnox.tk3");
  picture[100] = static_cast<char>(picture[100] ^ 1);
  e2e::WriteFile(game_ / "flarnox.tk3", picture);
  e2e::EditSettings(game_, {"2=1"});

  const Outcome refused = Replay(journal, "refused");
  EXPECT_EQ(refused.code, 82);
  EXPECT_NE(refused.stderrText.find("recorded with other files: flarnox3.dat, flarnox.tk3"),
            std::string::npos)
      << refused.stderrText;

  // Forced, it plays the journal's settings, S on the title screen included,
  // and never writes the player's file.
  const std::string changed = e2e::ReadFile(game_ / "flarnox3.dat");
  const Outcome forced = Replay(journal, "forced", "--force");
  EXPECT_EQ(forced.code, 99) << forced.stderrText;
  EXPECT_EQ(e2e::ReadFile(game_ / "flarnox3.dat"), changed);
  EXPECT_NE(changed, settings);
  std::string events;
  ASSERT_TRUE(e2e::ReadGzipFile(Golden / "title.events.gz", events));
  EXPECT_EQ(e2e::ReadFile(temp_.path() / "forced.jsonl"), events);
}

}  // namespace
