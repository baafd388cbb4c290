// The golden replays: journals of whole games, recorded from the key scripts
// beside them (tests/golden), replayed without a window. Each replay's last
// frame and event log must hash to what was recorded, so any visible change
// anywhere in these games fails here. After a change made on purpose,
// scripts/update-golden.sh records them again.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "journal/journal.h"

namespace {

using e2e::fs::path;

const path GoldenDir = e2e::SourceDir / "tests" / "golden";

struct Golden {
  std::string name;
  // ROW=VALUE changes to the default settings file.
  std::vector<std::pair<int, std::string>> edits;
};

std::vector<Golden> ListedGoldens() {
  std::vector<Golden> goldens;
  std::istringstream list(e2e::ReadFile(GoldenDir / "goldens.txt"));
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Golden golden;
    std::string clock, edit;
    words >> golden.name >> clock;
    while (words >> edit) {
      if (edit == "-") continue;
      const size_t equals = edit.find('=');
      golden.edits.emplace_back(std::stoi(edit.substr(0, equals)), edit.substr(equals + 1));
    }
    goldens.push_back(golden);
  }
  return goldens;
}

// The settings file with the value of each edited row changed, as the update
// script makes it.
void EditSettings(const path& game, const Golden& golden) {
  std::string bytes = e2e::ReadFile(game / "flarnox3.dat");
  for (const auto& [row, value] : golden.edits) {
    size_t start = 0;
    for (int line = 1; line < 2 * row; ++line) start = bytes.find("\r\n", start) + 2;
    const size_t end = bytes.find("\r\n", start);
    const size_t lastSpace = bytes.rfind(' ', end);
    bytes.replace(lastSpace + 1, end - lastSpace - 1, value);
  }
  e2e::WriteFile(game / "flarnox3.dat", bytes);
}

std::string Hashes(const path& out) {
  return journal::Sha256Hex(e2e::ReadFile(out / "final.png")) + "  final.png\n" +
         journal::Sha256Hex(e2e::ReadFile(out / "events.jsonl")) + "  events.jsonl\n";
}

TEST(GoldenReplays, EveryGoldenReplaysToItsFrameAndLog) {
  const std::vector<Golden> goldens = ListedGoldens();
  ASSERT_GE(goldens.size(), 10u);
  e2e::TempDir temp;
  for (const Golden& golden : goldens) {
    SCOPED_TRACE(golden.name);
    const path game = e2e::CopyGame(temp.path(), golden.name);
    EditSettings(game, golden);
    const path out = temp.path() / (golden.name + "-replay");
    const std::string command =
        "'" + (e2e::BinaryDir / "flarnox-headless").string() + "' --dir '" + game.string() +
        "' --replay '" + (GoldenDir / (golden.name + ".jnl")).string() + "' --frames '" +
        out.string() + "' --log '" + (out / "events.jsonl").string() + "' >/dev/null";
    const int code = e2e::Shell(command);
    EXPECT_TRUE(code == 0 || code == 99) << "the replay ended with code " << code;
    EXPECT_EQ(Hashes(out), e2e::ReadFile(GoldenDir / (golden.name + ".sha256")))
        << "the replay of " << golden.name
        << " differs; after a change made on purpose, run scripts/update-golden.sh";
  }
}

}  // namespace
