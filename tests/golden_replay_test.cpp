// The golden replays: journals of whole games, recorded from the key scripts
// beside them (tests/golden), replayed without a window. Each replay must give
// the turn record (NAME.turns: a line at each turn's start, the hashes of the
// last screen and of the log at the end) and the event log (NAME.events.gz)
// that were recorded, so any visible or audible change in these games fails
// here, and the failure names the first turn and the first event that went
// otherwise. After a change made on purpose,
//   build/flarnox-tests --update-golden [--gtest_filter='*/NAME']
// records them again from their key scripts and says which changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "test_main.h"
#include "journal/journal.h"

namespace {

using e2e::fs::path;

const path GoldenDir = e2e::SourceDir / "tests" / "golden";

struct Golden {
  std::string name;
  std::string clock;
  // ROW=VALUE changes to the default settings file.
  std::vector<std::string> edits;
};

// A failure names the golden, not its bytes.
void PrintTo(const Golden& golden, std::ostream* out) {
  *out << golden.name;
}

std::vector<Golden> ListedGoldens() {
  std::vector<Golden> goldens;
  std::istringstream list(e2e::ReadFile(GoldenDir / "goldens.txt"));
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Golden golden;
    words >> golden.name >> golden.clock;
    for (std::string edit; words >> edit;)
      if (edit != "-") golden.edits.push_back(edit);
    goldens.push_back(golden);
  }
  return goldens;
}

std::string Quoted(const path& file) {
  return "'" + file.string() + "'";
}

// The runner on a fresh copy of the game directory set up for the golden.
int RunOnGame(const Golden& golden, const path& temp, const std::string& name,
              const std::string& arguments) {
  const path game = e2e::CopyGame(temp, name);
  std::string sets;
  for (const std::string& edit : golden.edits) sets += " --set " + edit;
  return e2e::Shell(Quoted(e2e::BinaryDir / "flarnox-headless") + " --dir " + Quoted(game) + sets +
                    " " + arguments + " >/dev/null");
}

struct Replayed {
  int code = -1;
  std::string turns;
  std::string events;
};

Replayed Replay(const Golden& golden, const path& journal, const path& temp) {
  const path out = temp / (golden.name + "-replay");
  Replayed replayed;
  replayed.code =
      RunOnGame(golden, temp, golden.name + "-replay-game",
                "--replay " + Quoted(journal) + " --frames " + Quoted(out) + " --log " +
                    Quoted(out / "events.jsonl") + " --turns " + Quoted(out / "turns.txt"));
  replayed.turns = e2e::ReadFile(out / "turns.txt");
  replayed.events = e2e::ReadFile(out / "events.jsonl");
  return replayed;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where the got text first leaves the expected one; empty when they agree.
std::string FirstDifference(const std::string& what, const std::string& expected,
                            const std::string& got) {
  if (expected == got) return {};
  const std::vector<std::string> want = Lines(expected), have = Lines(got);
  size_t at = 0;
  while (at < want.size() && at < have.size() && want[at] == have[at]) ++at;
  const auto line = [](const std::vector<std::string>& lines, size_t i) {
    return i < lines.size() ? lines[i] : std::string("(nothing: it ends there)");
  };
  return "first differing " + what + ", line " + std::to_string(at + 1) +
         ":\n  expected: " + line(want, at) + "\n  got:      " + line(have, at) + "\n";
}

class GoldenReplays : public ::testing::TestWithParam<Golden> {};

// Records the golden again from its key script, replays the new journal and
// keeps what it gave; says whether anything changed.
void Update(const Golden& golden) {
  e2e::TempDir temp;
  const path journal = temp.path() / (golden.name + ".jnl");
  // The run ends where its script does: 0 after Esc on the title, 99 when the
  // game waits for a key the script does not type.
  const int recorded =
      RunOnGame(golden, temp.path(), golden.name,
                "--clock " + golden.clock + " --keys @" +
                    Quoted(GoldenDir / (golden.name + ".keys")) + " --record " + Quoted(journal));
  ASSERT_TRUE(recorded == 0 || recorded == 99) << "the recording ended with code " << recorded;
  const Replayed replayed = Replay(golden, journal, temp.path());
  ASSERT_TRUE(replayed.code == 0 || replayed.code == 99)
      << "the replay ended with code " << replayed.code;

  bool changed = false;
  const auto keep = [&changed](const path& file, const std::string& bytes) {
    if (e2e::ReadFile(file) == bytes) return;
    e2e::WriteFile(file, bytes);
    changed = true;
  };
  keep(GoldenDir / (golden.name + ".jnl"), e2e::ReadFile(journal));
  keep(GoldenDir / (golden.name + ".turns"), replayed.turns);
  // Compared unpacked: another zlib may pack the same log otherwise.
  const path events = GoldenDir / (golden.name + ".events.gz");
  std::string before;
  if (!e2e::ReadGzipFile(events, before) || before != replayed.events) {
    ASSERT_TRUE(e2e::WriteGzipFile(events, replayed.events)) << "cannot write " << events;
    changed = true;
  }
  std::printf("%s: %s\n", golden.name.c_str(), changed ? "changed" : "unchanged");
}

TEST_P(GoldenReplays, GiveTheirTurnsAndEventsAgain) {
  const Golden& golden = GetParam();
  if (UpdatingGoldens) return Update(golden);
  e2e::TempDir temp;
  const Replayed replayed = Replay(golden, GoldenDir / (golden.name + ".jnl"), temp.path());
  EXPECT_TRUE(replayed.code == 0 || replayed.code == 99)
      << "the replay ended with code " << replayed.code;
  std::string events;
  ASSERT_TRUE(e2e::ReadGzipFile(GoldenDir / (golden.name + ".events.gz"), events));
  const std::string where =
      FirstDifference("turn", e2e::ReadFile(GoldenDir / (golden.name + ".turns")), replayed.turns) +
      FirstDifference("event", events, replayed.events);
  if (!where.empty())
    ADD_FAILURE() << "the replay of " << golden.name << " differs; " << where
                  << "after a change made on purpose, run build/flarnox-tests --update-golden "
                     "--gtest_filter='*/"
                  << golden.name << "'";
}

INSTANTIATE_TEST_SUITE_P(Goldens, GoldenReplays, ::testing::ValuesIn(ListedGoldens()),
                         [](const ::testing::TestParamInfo<Golden>& param) {
                           return param.param.name;
                         });

TEST(GoldenList, NamesTheGoldensWithTheirKeyScripts) {
  const std::vector<Golden> goldens = ListedGoldens();
  EXPECT_GE(goldens.size(), 10u);
  for (const Golden& golden : goldens) {
    SCOPED_TRACE(golden.name);
    EXPECT_TRUE(e2e::fs::exists(GoldenDir / (golden.name + ".keys")));
    EXPECT_TRUE(e2e::fs::exists(GoldenDir / (golden.name + ".jnl")));
    EXPECT_EQ(golden.clock.size(), 8u);
  }
}

}  // namespace
