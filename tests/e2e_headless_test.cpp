// The whole game run headless from key scripts: title screen, settings saved
// and reloaded, a match played to its end, and back to the title.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using e2e::fs::path;

// From row 1: player 1 becomes DavuDedE at level 1 (player 2 already is one
// in the default file), rounds per match drop to 1 and the "Press  Space"
// prompt goes off, so the match plays itself to its last summary. The
// selection ends on row 15.
constexpr const char* SettingChanges =
    "Right Down Down Down Left Left Down Down Down Down Down Down Down Down Down Down Down Left";

std::string Script(const std::vector<std::string>& steps) {
  std::string script;
  for (const std::string& step : steps) script += step + "\n";
  return script;
}

// Empty when both frames hold the same colour indices and colours.
std::string FrameDifference(const path& a, const path& b) {
  e2e::Picture first, second;
  if (!e2e::ReadPng(a, first)) return "cannot read " + a.string();
  if (!e2e::ReadPng(b, second)) return "cannot read " + b.string();
  if (first.index.empty() || second.index.empty()) return "not an indexed frame";
  if (first.width != second.width || first.height != second.height) return "sizes differ";
  int differing = 0;
  std::ostringstream report;
  for (int y = 0; y < first.height; ++y) {
    for (int x = 0; x < first.width; ++x) {
      if (first.IndexAt(x, y) == second.IndexAt(x, y) &&
          first.ColourAt(x, y) == second.ColourAt(x, y))
        continue;
      if (differing++ == 0) report << "first at (" << x << ", " << y << ")";
    }
  }
  if (differing == 0) return {};
  report << "; " << differing << " pixels differ";
  return report.str();
}

// The settings file's lines as SaveSettings writes them: CR LF after each.
std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "the file does not end with CR LF";
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

class HeadlessGameTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(temp_.path().empty()); }

  path Game(const std::string& name) { return e2e::CopyGame(temp_.path(), name); }
  e2e::HeadlessRun Run(const path& game, const std::vector<std::string>& steps,
                       const std::string& name) {
    return e2e::RunHeadless(game, Script(steps), temp_.path(), name);
  }

  // The match script: settings changed and saved, a match of DavuDedE
  // against DavuDedE, Esc at its last summary, Esc on the title screen.
  e2e::HeadlessRun PlaySavedMatch(const path& game, const std::string& name) {
    return Run(game,
               {"snap:first", SettingChanges, "S Enter", "snap:summary Esc", "snap:after Esc"},
               name);
  }

  e2e::TempDir temp_;
};

TEST_F(HeadlessGameTest, SavedSettingsAndAWholeMatchLeadBackToTheTitle) {
  const path game = Game("game");
  const std::string original = e2e::ReadFile(game / "flarnox3.dat");
  const e2e::HeadlessRun match = PlaySavedMatch(game, "match");
  ASSERT_EQ(match.exitCode, 0) << match.log;
  EXPECT_TRUE(match.log.ends_with("\"ev\":\"exit\",\"code\":0}\n")) << match.log;
  // Only the last round's summary plays this clip, and only after the
  // match has been played out.
  EXPECT_NE(match.log.find("\"line\":\"-S3 -@ game$ove.sou\""), std::string::npos) << match.log;

  std::vector<std::string> expected = CrLfLines(original);
  ASSERT_EQ(expected.size(), 40u);
  expected[1] = "0 6 1";
  expected[7] = "1 99 1";
  expected[29] = "0 1 0";
  EXPECT_EQ(e2e::ReadFile(game / "flarnox3.dat"), JoinCrLf(expected));
  EXPECT_FALSE(e2e::fs::exists(game / "flarnox3.dat.new"));

  // The first title screen of a game that loads the saved file shows the
  // settings the match began with.
  const path fresh = Game("fresh-game");
  e2e::fs::copy_file(game / "flarnox3.dat", fresh / "flarnox3.dat",
                     e2e::fs::copy_options::overwrite_existing);
  const e2e::HeadlessRun reference = Run(fresh, {"snap:fresh Esc"}, "fresh");
  ASSERT_EQ(reference.exitCode, 0) << reference.log;
  EXPECT_EQ(FrameDifference(match.frames / "after.png", reference.frames / "fresh.png"), "");
  EXPECT_NE(FrameDifference(match.frames / "first.png", reference.frames / "fresh.png"), "")
      << "the changes do not show on the title screen";
  EXPECT_NE(FrameDifference(match.frames / "summary.png", match.frames / "after.png"), "");
}

// Esc in the angle read-out beeps as it ends the match. Typed into that beep,
// the second Esc would be thrown away by the title screen; it is typed where
// the title screen waits for a key, as a person would type it.
TEST_F(HeadlessGameTest, KeysAreTypedWhereAPersonWouldTypeThem) {
  const e2e::HeadlessRun run = Run(Game("game"), {"Enter Space Esc Esc"}, "quit");
  EXPECT_EQ(run.exitCode, 0) << run.log;
}

// Demo mode without the prompt: the summaries' pauses pass by themselves and
// the run ends where the last summary waits for Esc.
TEST_F(HeadlessGameTest, ADemoMatchPlaysToItsLastSummary) {
  const path game = Game("game");
  std::vector<std::string> lines = CrLfLines(e2e::ReadFile(game / "flarnox3.dat"));
  ASSERT_EQ(lines.size(), 40u);
  lines[5] = "0 1 1";
  lines[29] = "0 1 0";
  e2e::WriteFile(game / "flarnox3.dat", JoinCrLf(lines));
  const e2e::HeadlessRun run = Run(game, {"Enter"}, "demo");
  EXPECT_EQ(run.exitCode, 99) << run.log;
  const size_t gameOver = run.log.find("\"line\":\"-S3 -@ game$ove.sou\"");
  ASSERT_NE(gameOver, std::string::npos) << run.log;
  int rounds = 0;
  for (const char* clip : {"applause.sou", "Ill_be_b.sou"}) {
    for (size_t at = run.log.find(clip); at < gameOver; at = run.log.find(clip, at + 1)) ++rounds;
  }
  EXPECT_EQ(rounds, 3);
  EXPECT_TRUE(run.log.ends_with("\"ev\":\"exit\",\"code\":99}\n"));
}

TEST_F(HeadlessGameTest, RestoreBringsBackTheFileAfterUnsavedChanges) {
  const path game = Game("game");
  const std::string original = e2e::ReadFile(game / "flarnox3.dat");
  const e2e::HeadlessRun run =
      Run(game,
          {"snap:first", "Right Down Left Down Right Up Up", "snap:changed R", "snap:reloaded Esc"},
          "restore");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_NE(FrameDifference(run.frames / "first.png", run.frames / "changed.png"), "");
  EXPECT_EQ(FrameDifference(run.frames / "first.png", run.frames / "reloaded.png"), "");
  EXPECT_EQ(e2e::ReadFile(game / "flarnox3.dat"), original);
}

TEST_F(HeadlessGameTest, TheSameMatchScriptGivesTheSameFramesAndLog) {
  const e2e::HeadlessRun first = PlaySavedMatch(Game("first-game"), "first");
  const e2e::HeadlessRun second = PlaySavedMatch(Game("second-game"), "second");
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(second.exitCode, 0);
  EXPECT_EQ(first.log, second.log);
  for (const char* frame : {"first.png", "summary.png", "after.png", "final.png"}) {
    ASSERT_TRUE(e2e::fs::exists(first.frames / frame)) << frame;
    EXPECT_EQ(e2e::ReadFile(first.frames / frame), e2e::ReadFile(second.frames / frame)) << frame;
  }
}

}  // namespace
