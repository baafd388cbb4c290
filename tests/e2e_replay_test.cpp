// Recordings and replays of the headless runner: recording changes nothing,
// a replay gives the run again byte for byte, and a journal that cannot be
// played ends with one line on standard error and its own exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "journal/journal.h"

namespace {

using e2e::fs::path;

const path Runner = e2e::BinaryDir / "flarnox-headless";
const path Golden = e2e::SourceDir / "tests" / "golden";

// How one run ended: the exit code as e2e::Shell gives it, so -1 when the shell itself did not
// exit normally, and all the run wrote to standard error.
struct Outcome {
  int code;
  std::string stderrText;
};

// Puts arguments into a shell command as they are, so a caller quotes its own paths. Each call
// with the same dir writes stderr.txt anew, which is why the text is read into the Outcome before
// returning.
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

// Three runs are compared: one with the keys alone, one with the same keys and --record, and one
// fed by the journal without any keys. The first is the measure for the other two in exit code,
// log and last picture.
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

// Each case spoils the golden journal in one way, or replaces it, and names the exit code and a
// piece of the message to expect: 80 for a bad header or size, 81 for a journal cut short, 83 for
// lines out of order.
TEST_F(ReplayTest, AJournalThatCannotBePlayedEndsWithOneLineAndItsCode) {
  const std::string match = e2e::ReadFile(Golden / "match.jnl");
  // With begin, A, BB and C on four lines, begin is 6, firstLine 8 and secondLine 11: the starts
  // of the first, second and third lines after the header, in spite of the names.
  const size_t begin = match.find("begin\n") + 6;
  const size_t firstLine = match.find('\n', begin) + 1;
  const size_t secondLine = match.find('\n', firstLine) + 1;
  // Swaps the first two lines after the header, so BB comes before A in that example. The header
  // and the size stay as they were, and only the order can give it away.
  std::string reordered = match.substr(0, begin) + match.substr(firstLine, secondLine - firstLine) +
                          match.substr(begin, firstLine - begin) + match.substr(secondLine);
  // The cut at half the size has to fall past the header to earn 81 rather than 80; header-cut
  // ends four characters before the begin line. The garbage literal is split after \x7f because a
  // hex escape takes in all hex digits that follow, and E is one.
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
    // The first newline is also the last character, so there is exactly one line. An empty text
    // would pass here, as both sides come to npos, but the starts_with check above rules it out.
    EXPECT_EQ(outcome.stderrText.find('\n'), outcome.stderrText.size() - 1) << outcome.stderrText;
  }
  // A replay that got under way leaves its last frame, as far as it went.
  EXPECT_TRUE(e2e::fs::exists(temp_.path() / "truncated" / "final.png"));
}

// The golden journal meets a game with one changed picture and one changed setting. Without
// --force that ends with 82; with it, the log must equal the one stored beside the journal.
TEST_F(ReplayTest, OtherFilesStopAReplayUnlessForcedAndItsSettingsAreTheJournals) {
  const path journal = Golden / "title.jnl";
  const std::string settings = e2e::ReadFile(game_ / "flarnox3.dat");
  std::string picture = e2e::ReadFile(game_ / "flarnox.tk3");
  // Flips the lowest bit of one byte, 0x40 to 0x41 for instance, so the file keeps its length and
  // only a look at its contents can tell the difference.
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
  // Backs the check above: had the edit changed nothing, an untouched file would not show whose
  // settings it holds.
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
  // limits is shell code put right before the runner in the same subshell, so it has to end with a
  // semicolon unless it is empty, and what it sets holds for this run alone.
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
  // A pipe with no reader blocks whoever opens it for writing, so a runner that simply opened its
  // target would hang here instead of refusing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  e2e::fs::create_symlink(old, link);
  const std::string settings = e2e::ReadFile(game_ / "flarnox3.dat");
  struct Case {
    std::string target, extra, says;
  };
  // Without --force, being there is enough for a refusal. With it, the kind of file decides, and
  // the link itself is judged, not the plain file behind it. The game's own names are refused
  // either way, even fresh.sou, which does not exist yet.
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
  // The dot at the end of the name matters: old.jnl itself passes, and a name that goes on after
  // it is caught.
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
  // A header of 700 bytes gives 2 blocks or 1024 bytes, one of exactly 1024 gives 3, so the header
  // fits. A journal within the limit would never meet a failing write, and the test would show
  // nothing.
  ASSERT_GT(text.size(), blocks * 512) << "the run must write more than the limit";
  const path journal = temp_.path() / "full.jnl";
  // Going over the limit raises SIGXFSZ, which would kill the runner. The trap makes the shell
  // ignore it, a program started from there inherits that, and so the write itself fails and the
  // runner can report it.
  const Outcome full =
      Record(journal.string(), "", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + ";");
  EXPECT_EQ(full.code, 73);
  EXPECT_NE(full.stderrText.find("cannot write the journal " + journal.string()), std::string::npos)
      << full.stderrText;
  EXPECT_GE(e2e::fs::file_size(journal), headerBytes);
  EXPECT_LE(e2e::fs::file_size(journal), blocks * 512);
  // The cut file must be a plain beginning of the whole journal, which works only because two
  // recordings of the same keys give the same text.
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

// Opening a pipe that nobody writes to blocks a reader, so the refusal has to come without such a
// wait.
TEST_F(ReplayTest, AJournalThatIsNotARegularFileIsRefusedAtOnce) {
  const path fifo = temp_.path() / "pipe.jnl";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const Outcome outcome = Replay(fifo, "pipe");
  EXPECT_EQ(outcome.code, 66);
  EXPECT_NE(outcome.stderrText.find("not a regular file"), std::string::npos) << outcome.stderrText;
}

// The added clips make more files than a journal marks, so the recording leaves some out, and the
// replay must still accept the directory without --force.
TEST_F(RecordingTest, AGameDirectoryOfManyClipsRecordsAJournalThatReplays) {
  const std::string clip = e2e::ReadFile(game_ / "bang.sou");
  for (int n = 0; n < 150; ++n)
    e2e::WriteFile(game_ / ("boom(" + std::to_string(n) + ").sou"), clip);
  const path journal = temp_.path() / "many.jnl";
  ASSERT_EQ(Record(journal.string()).code, 99);
  const std::string text = e2e::ReadFile(journal);
  const std::string header = text.substr(0, text.find("\nbegin\n"));
  size_t marks = 0;
  // The newline in front ties each match to the start of a line, and the next search goes on one
  // character past it.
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

// Where a replay stands: --stop-at ends it at the start of a turn, with that
// turn's frame; --info tells what a journal holds without a frame or a log.
class StopAtTest : public ReplayTest {
 protected:
  // Uses --force since the game copy keeps its own settings here and is not set to the match's ten
  // rounds. where is passed on unchecked, so that malformed values reach the runner too.
  Outcome StopAt(const std::string& where, const std::string& name) {
    return RunnerWith("--dir '" + game_.string() + "' --replay '" +
                          (Golden / "match.jnl").string() + "' --force --stop-at '" + where +
                          "' --turns '" + (temp_.path() / (name + ".turns")).string() +
                          "' --frames '" + (temp_.path() / name).string() + "'",
                      temp_.path());
  }
  std::vector<std::string> Lines(const path& file) {
    std::vector<std::string> lines;
    std::istringstream text(e2e::ReadFile(file));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(StopAtTest, AReplayStopsAtTheStartOfThatTurnAndItsFrameIsThatTurns) {
  // The whole replay gives the turns to measure the stops against. Its outcome is not looked at: a
  // run that failed to start would leave too few lines for the check below.
  const std::vector<std::string> all = [&] {
    RunnerWith("--dir '" + game_.string() + "' --replay '" + (Golden / "match.jnl").string() +
                   "' --force --turns '" + (temp_.path() / "all.turns").string() + "'",
               temp_.path());
    return Lines(temp_.path() / "all.turns");
  }();
  ASSERT_GT(all.size(), 20u);
  struct Case {
    const char* where;
    const char* turn;
  };
  // round:1 alone means its first turn. The space that ends each expected beginning keeps turn=1
  // from matching turn=10.
  const Case cases[] = {{"round:1", "round=1 turn=1 "},
                        {"round:2,turn:3", "round=2 turn=3 "},
                        {"round:10,turn:2", "round=10 turn=2 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const Outcome stopped = StopAt(c.where, "stop");
    EXPECT_EQ(stopped.code, 0) << stopped.stderrText;
    const std::vector<std::string> lines = Lines(temp_.path() / "stop.turns");
    ASSERT_GE(lines.size(), 2u);
    // The turns up to the stop, as the whole replay has them, then the end.
    const std::string& last = lines[lines.size() - 2];
    EXPECT_TRUE(last.starts_with(c.turn)) << last;
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], all[i]);
    // The frame written is the screen as that turn started.
    const std::string shortHash = last.substr(last.find("screen=") + 7, 12);
    EXPECT_TRUE(lines.back().starts_with("end screen=" + shortHash)) << lines.back();
    EXPECT_TRUE(e2e::fs::exists(temp_.path() / "stop" / "final.png"));
  }
}

TEST_F(StopAtTest, ATurnTheJournalLacksOrAMalformedOneEndsWithItsCode) {
  struct Case {
    const char* where;
    int code;
    const char* says;
  };
  // 65 means that the journal has no such turn, 64 that the value is malformed. The match has ten
  // rounds, so round:11 is the first it lacks, and the message shows the turn 1 filled in. Round 0
  // counts as malformed, not as missing.
  const Case cases[] = {
      {"round:11", 65, "has no round 11, turn 1"},
      {"round:2,turn:9", 65, "has no round 2, turn 9"},
      {"round:0", 64, "--stop-at wants round:R or round:R,turn:T"},
      {"turn:2", 64, "--stop-at wants"},
      {"round:2,turn:", 64, "--stop-at wants"},
      {"round:2,round:3", 64, "--stop-at wants"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const Outcome outcome = StopAt(c.where, "lacking");
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_NE(outcome.stderrText.find(c.says), std::string::npos) << outcome.stderrText;
  }
  const Outcome alone = RunnerWith("--stop-at round:1", temp_.path());
  EXPECT_EQ(alone.code, 64);
  EXPECT_NE(alone.stderrText.find("--stop-at is for --replay"), std::string::npos);
}

TEST_F(ReplayTest, InfoTellsWhatAGoldenJournalHolds) {
  struct Case {
    const char* golden;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"match",
       {"program: flarnox 3.0, build not named, behaviour 1", "date: not recorded",
        "clock at the start: 12:00:00", "   4 Rounds per match     10", "matches: 1",
        "rounds played in the last match: 10",
        "player 1 (red): a human; 1 wins, 16 shots, accuracy 6%",
        "player 2 (blue): DavuDedE at level 3; 9 wins, 14 shots, accuracy 64%",
        "length: 00:03:01 by the game's clock"}},
      {"demo",
       {"clock at the start: 13:21:09", "   3 Demo mode            1",
        "player 1 (red): DavuDedE at level 3; 1 wins, 2 shots, accuracy 50%",
        "player 2 (blue): DavuDedE at level 5; 1 wins, 2 shots, accuracy 50%"}},
      {"title", {"matches: 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const path out = temp_.path() / "info.txt";
    // --info answers on standard output, which RunnerWith throws away, so this run has its own
    // command that keeps it.
    const int code =
        e2e::Shell("'" + Runner.string() + "' --dir '" + game_.string() + "' --info '" +
                   (Golden / (std::string(c.golden) + ".jnl")).string() + "' >'" + out.string() +
                   "' 2>/dev/null");
    EXPECT_EQ(code, 0);
    const std::string text = e2e::ReadFile(out);
    // The newlines on both sides make each match a whole line; they also mean that an expected
    // line cannot be the very first of the output.
    for (const std::string& line : c.lines)
      EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << "\nin:\n" << text;
    // Only what --info tells: the game's own console lines stay out.
    EXPECT_EQ(text.find("Thanks"), std::string::npos) << text;
  }
}
