// Recordings and replays of the headless runner: recording changes nothing,
// a replay gives the run again byte for byte, and a journal that cannot be
// played ends with one line on standard error and its own exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "e2e_support.h"
#include "journal/journal.h"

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

// A recording never destroys a file nor ends as a success when its journal
// was not written: what is there stays, and a failed write leaves a journal
// that ends where the last whole write did.
class RecordingTest : public ReplayTest {
 protected:
  Outcome Record(const std::string& target, const std::string& extra = {},
                 const std::string& limits = {}) {
    const path errors = temp_.path() / "stderr.txt";
    const int code = e2e::Shell("(" + limits + " '" + Runner.string() + "' --dir '" +
                                game_.string() + "' --keys '" + Keys + "' --record '" + target +
                                "' " + extra + " >/dev/null 2>'" + errors.string() + "')");
    return {code, e2e::ReadFile(errors)};
  }
  static constexpr const char* Keys =
      "Enter Space Enter Space Enter Space Enter Space Enter Space Enter Esc Esc";
};

TEST_F(RecordingTest, AJournalNeverTakesThePlaceOfAFileThatIsThere) {
  const path old = temp_.path() / "old.jnl";
  const path fifo = temp_.path() / "pipe.jnl";
  const path link = temp_.path() / "link.jnl";
  e2e::WriteFile(old, "the player's old journal");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  e2e::fs::create_symlink(old, link);
  const std::string settings = e2e::ReadFile(game_ / "flarnox3.dat");
  struct Case {
    std::string target, extra, says;
  };
  const Case cases[] = {
      {old.string(), "", "is there already (--force writes over it)"},
      {link.string(), "", "is there already"},
      {link.string(), "--force", "is not a regular file"},
      {fifo.string(), "", "is there already"},
      {fifo.string(), "--force", "is not a regular file"},
      {"/dev/full", "", "is there already"},
      {"/dev/full", "--force", "is not a regular file"},
      {(game_ / "flarnox3.dat").string(), "--force", "the game's own file flarnox3.dat"},
      {(game_ / "flarnox.tk0").string(), "--force", "the game's own file flarnox.tk0"},
      {(game_ / "fresh.sou").string(), "", "the game's own file fresh.sou"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " " + c.extra);
    const Outcome outcome = Record(c.target, c.extra);
    EXPECT_EQ(outcome.code, 73);
    EXPECT_NE(outcome.stderrText.find(c.says), std::string::npos) << outcome.stderrText;
    EXPECT_EQ(std::count(outcome.stderrText.begin(), outcome.stderrText.end(), '\n'), 1)
        << outcome.stderrText;
  }
  EXPECT_EQ(e2e::ReadFile(old), "the player's old journal");
  EXPECT_TRUE(e2e::fs::is_symlink(link));
  EXPECT_EQ(e2e::ReadFile(game_ / "flarnox3.dat"), settings);
  EXPECT_FALSE(e2e::fs::exists(game_ / "fresh.sou"));

  // Forced, a plain file is written over, through no link, with a journal
  // that replays.
  const Outcome forced = Record(old.string(), "--force");
  EXPECT_EQ(forced.code, 99) << forced.stderrText;
  EXPECT_EQ(Replay(old, "forced").code, 99);
  for (const auto& item : e2e::fs::directory_iterator(temp_.path()))
    EXPECT_EQ(item.path().filename().string().find("old.jnl."), std::string::npos)
        << "a temporary file is left: " << item.path();
}

TEST_F(RecordingTest, AJournalThatCannotBeWrittenWholeEndsTheGameWith73AndStaysACutJournal) {
  // The whole journal, to learn where its header ends.
  const path whole = temp_.path() / "whole.jnl";
  ASSERT_EQ(Record(whole.string()).code, 99);
  const std::string text = e2e::ReadFile(whole);
  const size_t headerBytes = text.find("\nbegin\n") + 7;
  // The shell lets writes past the next 512-byte block after the header fail,
  // as a full disk would (the shell's ulimit counts such blocks).
  const size_t blocks = headerBytes / 512 + 1;
  ASSERT_GT(text.size(), blocks * 512) << "the run must write more than the limit";
  const path journal = temp_.path() / "full.jnl";
  const Outcome full =
      Record(journal.string(), "", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + ";");
  EXPECT_EQ(full.code, 73);
  EXPECT_NE(full.stderrText.find("cannot write the journal " + journal.string()), std::string::npos)
      << full.stderrText;
  EXPECT_GE(e2e::fs::file_size(journal), headerBytes);
  EXPECT_LE(e2e::fs::file_size(journal), blocks * 512);
  const std::string cut = e2e::ReadFile(journal);
  EXPECT_EQ(text.substr(0, cut.size()), cut);
  // It ends where a write of whole lines did, not where the disk ran out.
  EXPECT_EQ(cut.back(), '\n');
  const Outcome replay = Replay(journal, "cut");
  EXPECT_EQ(replay.code, 81) << replay.stderrText;

  // A journal whose header cannot be written leaves no file at all.
  const path none = temp_.path() / "none.jnl";
  EXPECT_EQ(Record(none.string(), "", "trap '' XFSZ; ulimit -f 1;").code, 73);
  EXPECT_FALSE(e2e::fs::exists(none));
}

TEST_F(ReplayTest, AJournalThatIsNotARegularFileIsRefusedAtOnce) {
  const path fifo = temp_.path() / "pipe.jnl";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const Outcome outcome = Replay(fifo, "pipe");
  EXPECT_EQ(outcome.code, 66);
  EXPECT_NE(outcome.stderrText.find("not a regular file"), std::string::npos) << outcome.stderrText;
}

TEST_F(RecordingTest, AGameDirectoryOfManyClipsRecordsAJournalThatReplays) {
  const std::string clip = e2e::ReadFile(game_ / "bang.sou");
  for (int n = 0; n < 150; ++n)
    e2e::WriteFile(game_ / ("boom(" + std::to_string(n) + ").sou"), clip);
  const path journal = temp_.path() / "many.jnl";
  ASSERT_EQ(Record(journal.string()).code, 99);
  const std::string text = e2e::ReadFile(journal);
  const std::string header = text.substr(0, text.find("\nbegin\n"));
  size_t marks = 0;
  for (size_t at = header.find("\nfile "); at != std::string::npos;
       at = header.find("\nfile ", at + 1))
    ++marks;
  // The pictures and the first clips by name, as many as a journal holds.
  EXPECT_EQ(marks, journal::MaxFiles);
  for (const char* picture : {"flarnox.tk0", "flarnox.tk4"})
    EXPECT_NE(header.find(std::string("\nfile ") + picture + " "), std::string::npos) << picture;
  const Outcome replay = Replay(journal, "many");
  EXPECT_EQ(replay.code, 99) << replay.stderrText;
}
