// Old journals keep playing: the archive holds journals of every release, as
// shipped and never recorded again. Each replays to the last frame, event log
// and exit code it gave then, in every build of its behaviour; a journal of
// another behaviour is refused at once, with the build that made it named.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "journal/journal.h"
#include "journal/journal_backend.h"

namespace {

using e2e::fs::path;

const path Archive = e2e::SourceDir / "tests" / "archive";
const path Runner = e2e::BinaryDir / "flarnox-headless";

// What a release's list expects of one journal: the runner's exit code, and the SHA-256 in hex of
// final.png and of events.jsonl.
struct Archived {
  path journal;
  int code = 0;
  std::string finalHash, eventsHash;
};

// Reads expected.txt in each release directory, one journal a line as "name code finalHash
// eventsHash", the name without its .jnl. Blank lines and lines starting with # are skipped.
// Directory iteration has no fixed order, so no test may count on which journal comes first.
std::vector<Archived> ArchivedJournals() {
  std::vector<Archived> all;
  for (const auto& release : e2e::fs::directory_iterator(Archive)) {
    if (!release.is_directory()) continue;
    std::istringstream lines(e2e::ReadFile(release.path() / "expected.txt"));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream words(line);
      Archived entry;
      std::string name;
      words >> name >> entry.code >> entry.finalHash >> entry.eventsHash;
      entry.journal = release.path() / (name + ".jnl");
      all.push_back(entry);
    }
  }
  return all;
}

journal::Header HeaderOf(const std::string& text) {
  journal::Reader reader;
  // The whole text goes in at once, and Close tells the reader that no more will follow. The check
  // is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value; after a
  // failure the caller still gets whatever header was read.
  reader.Feed(text);
  reader.Close();
  EXPECT_EQ(reader.ReadHeader(), journal::Reader::Status::Ready) << reader.Fault();
  return reader.header();
}

struct Played {
  int code;
  std::string stderrText;
};

Played Replay(const path& game, const path& journal, const path& out) {
  // The error file lies beside the output directory, not in it: the shell opens it before the
  // runner starts, when that directory need not exist yet.
  const path errors = out.string() + ".stderr";
  const int code =
      e2e::Shell("'" + Runner.string() + "' --dir '" + game.string() + "' --replay '" +
                 journal.string() + "' --force --frames '" + out.string() + "' --log '" +
                 (out / "events.jsonl").string() + "' >/dev/null 2>'" + errors.string() + "'");
  return {code, e2e::ReadFile(errors)};
}

TEST(JournalArchive, EveryArchivedJournalReplaysAsItDidOrIsRefusedAtOnce) {
  const std::vector<Archived> archived = ArchivedJournals();
  ASSERT_GE(archived.size(), 15u);
  e2e::TempDir temp;
  const path game = e2e::CopyGame(temp.path());
  for (const Archived& entry : archived) {
    SCOPED_TRACE(entry.journal.string());
    // The header is read here as well, apart from the runner, to know which of the two outcomes to
    // expect.
    const journal::Header made = HeaderOf(e2e::ReadFile(entry.journal));
    const path out = temp.path() / entry.journal.stem();
    const Played played = Replay(game, entry.journal, out);
    // A refused journal has no frame or log to compare, so the exit code and the message are the
    // whole check.
    if (made.behaviour != journal::Behaviour) {
      EXPECT_EQ(played.code, OtherBehaviour);
      EXPECT_NE(played.stderrText.find("this build cannot replay it"), std::string::npos)
          << played.stderrText;
      continue;
    }
    EXPECT_EQ(played.code, entry.code) << played.stderrText;
    EXPECT_EQ(journal::Sha256Hex(e2e::ReadFile(out / "final.png")), entry.finalHash)
        << "the last frame differs";
    EXPECT_EQ(journal::Sha256Hex(e2e::ReadFile(out / "events.jsonl")), entry.eventsHash)
        << "the event log differs; a change of the game's behaviour on purpose raises "
           "journal::Behaviour (docs/REPLAYS.md)";
  }
}

TEST(JournalArchive, AJournalOfAnotherBehaviourIsRefusedNamingItsBuild) {
  e2e::TempDir temp;
  const path game = e2e::CopyGame(temp.path());
  std::string text = e2e::ReadFile(ArchivedJournals().front().journal);
  // The leading newline makes the search match "start" at the beginning of a line only. The new
  // build line goes in one character later, just before the start line, where the header expects
  // it. Behaviour + 1 is a number this build cannot have, whatever its own is.
  const size_t start = text.find("\nstart ");
  ASSERT_NE(start, std::string::npos);
  text.insert(start + 1, "build 0123abcd " + std::to_string(journal::Behaviour + 1) + "\n");
  const path journal = temp.path() / "later.jnl";
  e2e::WriteFile(journal, text);
  const Played played = Replay(game, journal, temp.path() / "later");
  EXPECT_EQ(played.code, OtherBehaviour);
  EXPECT_NE(played.stderrText.find("made by flarnox 3.0 build 0123abcd; this build cannot replay "
                                   "it"),
            std::string::npos)
      << played.stderrText;
  // Refused before the game starts: no frame was drawn.
  EXPECT_FALSE(e2e::fs::exists(temp.path() / "later" / "final.png"));
}

TEST(JournalArchive, ARecordingNamesThisBuildAndBehaviour) {
  e2e::TempDir temp;
  const path game = e2e::CopyGame(temp.path());
  const path journal = temp.path() / "new.jnl";
  // The exit code is not looked at; a run that recorded nothing shows up as a header fault in
  // HeaderOf.
  e2e::Shell("'" + Runner.string() + "' --dir '" + game.string() + "' --keys 'Esc' --record '" +
             journal.string() + "' >/dev/null 2>&1");
  const journal::Header header = HeaderOf(e2e::ReadFile(journal));
  EXPECT_EQ(header.build, journal::BuildId());
  EXPECT_EQ(header.behaviour, journal::Behaviour);
  EXPECT_EQ(journal::BuildId().size(), 16u);
}

}  // namespace
