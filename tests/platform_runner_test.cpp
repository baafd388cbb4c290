// The built flarnox-headless, run as the tests and screenshots run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

const fs::path Runner = fs::path(FLARNOX_BINARY_DIR) / "flarnox-headless";
const fs::path BuiltGame = fs::path(FLARNOX_BINARY_DIR) / "game";

// Gives each test its own temporary directory for the runner's output, logs, frames and game copy,
// and deletes it afterwards, so no test sees files left by another.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "flarnox-runner-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is a mutable string and is
    // copied to dir_ only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The runner's exit code; its output goes to dir_/out.
  int Run(const std::string& arguments) const {
    // The arguments go to the shell as they stand, so a test must quote its own paths and scripts.
    // A hung runner is killed after 60 seconds, and timeout then exits with 124, which no test
    // expects.
    const std::string command = "timeout 60 '" + Runner.string() + "' " + arguments + " >'" +
                                (dir_ / "out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // The exit status has meaning only for a command that ended by itself; anything else becomes
    // -1, which matches no expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() const { return Read(dir_ / "out"); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

}  // namespace

TEST_F(RunnerTest, MalformedArgumentsAreAUsageError) {
  // The single quotes are for the shell: 'Enter Entr' reaches the runner as one script whose
  // second key is misspelt, and '{ a' as one with an unclosed group.
  for (const char* arguments : {"--bogus", "--clock 25:00:00", "--keys 'Enter Entr'", "--keys",
                                "--keys '{ a'", "--turns=", "--set 0=1", "--set 2=x", "--set 2"}) {
    EXPECT_EQ(Run(arguments), 64) << arguments;
    EXPECT_NE(Output().find("flarnox-headless: "), std::string::npos) << arguments;
  }
}

TEST_F(RunnerTest, HelpTellsTheScriptRules) {
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(Output().find("--keys @FILE"), std::string::npos);
  EXPECT_NE(Output().find("poll:KEY"), std::string::npos);
}

TEST_F(RunnerTest, AMissingGameFileEndsWithTheGamesErrorStop) {
  fs::create_directory(dir_ / "empty");
  const std::string log = (dir_ / "log.jsonl").string();
  EXPECT_EQ(Run("--dir '" + (dir_ / "empty").string() + "' --log '" + log + "'"), 2);
  const std::string events = Read(log);
  EXPECT_NE(events.find("\"ev\":\"console\",\"text\":\"Runtime error 2 at "), std::string::npos);
  // The log must end with the exit event, and the code in it must equal the exit code of the
  // process.
  EXPECT_TRUE(events.ends_with(",\"ev\":\"exit\",\"code\":2}\n")) << events;
}

TEST_F(RunnerTest, TheSameScriptGivesTheSameFramesAndLog) {
  if (!fs::exists(BuiltGame / "flarnox.tk0")) GTEST_SKIP() << "the game's files are not built";
  fs::copy(BuiltGame, dir_ / "game", fs::copy_options::recursive);
  std::ofstream(dir_ / "keys") << "snap:title Down Right\nwait:500 snap:changed Enter wait:3000 "
                                  "snap:match";
  // Both runs use the same game copy and a fixed clock; only the names of the frame directory and
  // the log differ.
  const auto run = [&](const std::string& name) {
    return Run("--dir '" + (dir_ / "game").string() + "' --keys @'" + (dir_ / "keys").string() +
               "' --frames '" + (dir_ / name).string() + "' --log '" +
               (dir_ / (name + ".jsonl")).string() + "' --clock 08:15:00");
  };
  ASSERT_EQ(run("first"), 99) << Output();
  ASSERT_EQ(run("second"), 99) << Output();
  // No snap in the script asks for final.png; the runner writes that frame of its own accord.
  for (const char* frame : {"title.png", "changed.png", "match.png", "final.png"}) {
    const std::string first = Read(dir_ / "first" / frame);
    EXPECT_FALSE(first.empty()) << frame;
    EXPECT_EQ(first, Read(dir_ / "second" / frame)) << frame;
  }
  EXPECT_EQ(Read(dir_ / "first.jsonl"), Read(dir_ / "second.jsonl"));
  EXPECT_TRUE(Read(dir_ / "first.jsonl").ends_with(",\"ev\":\"exit\",\"code\":99}\n"));
}

TEST_F(RunnerTest, LimitsAreMillisecondsFromOne) {
  // Only plain whole numbers from 1 are accepted: 1e3 is refused for its notation, and the last
  // value, although all digits, for its size.
  for (const char* arguments : {"--max-ms 0", "--max-ms -5", "--max-ms 1e3", "--max-work-ms x",
                                "--max-work-ms", "--max-ms 99999999999999"}) {
    EXPECT_EQ(Run(arguments), 64) << arguments;
  }
}

// Two computer players and a wind far past the file's maximum that pins
// every shell to a wall: the round never ends and its flights take no
// virtual time, so only the bound on the game's work stops it.
TEST_F(RunnerTest, ARunThatNeverEndsIsStoppedByItsLimits) {
  if (!fs::exists(BuiltGame / "flarnox.tk0")) GTEST_SKIP() << "the game's files are not built";
  fs::copy(BuiltGame, dir_ / "game", fs::copy_options::recursive);
  std::string settings = Read(dir_ / "game" / "flarnox3.dat");
  // Rows 3 (demo mode), 14 (maximum wind) and 15 (the prompt).
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"Demo mode\r\n0 1 0", "Demo mode\r\n0 1 1"},
        {"Maximum wind\r\n0 20 5", "Maximum wind\r\n0 20 20000"},
        {"Press Space prompt\r\n0 1 1", "Press Space prompt\r\n0 1 0"}}) {
    const size_t at = settings.find(from);
    // Without the expected text the replacement would have no valid position, so the test stops
    // here and names the missing row.
    ASSERT_NE(at, std::string::npos) << from;
    settings.replace(at, from.size(), to);
  }
  std::ofstream(dir_ / "game" / "flarnox3.dat", std::ios::binary) << settings;
  const std::string game = "--dir '" + (dir_ / "game").string() + "' --keys Enter";
  // Only the work bound is given here. The second run adds a bound of 2 ms of virtual time, which
  // is reached first, and the message names the limit that ended the run.
  EXPECT_EQ(Run(game + " --max-work-ms 60000"), 99);
  EXPECT_EQ(
      Output(),
      "flarnox-headless: stopped after 60000 ms of the game's drawing work (--max-work-ms)\n");
  EXPECT_EQ(Run(game + " --max-ms 2 --max-work-ms 60000"), 99);
  EXPECT_EQ(Output(), "flarnox-headless: stopped after 2 ms of virtual time (--max-ms)\n");
}
