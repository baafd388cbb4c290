// Where the game plays: the current directory as the game always did, the
// player's own directory made from the installed defaults, or --dir; and
// what the program itself says on its command line and without a display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e_support.h"
#include "main/game_directory.h"

namespace {

using e2e::fs::path;

// Lays out installed defaults, an empty current directory and a per-user path that is named but
// not created, so that its existence afterwards shows whether ChooseGameDir made it.
class GameDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defaults_ = temp_.path() / "share/flarnox";
    e2e::fs::create_directories(defaults_);
    e2e::WriteFile(defaults_ / "flarnox3.dat", "default settings");
    e2e::WriteFile(defaults_ / "flarnox.tk0", "title");
    here_ = temp_.path() / "here";
    e2e::fs::create_directories(here_);
    perUser_ = temp_.path() / "home/.local/share/flarnox";
  }

  e2e::TempDir temp_;
  path defaults_, here_, perUser_;
};

TEST_F(GameDirTest, ADirectoryWithTheSettingsFileIsPlayedInAsItIs) {
  e2e::WriteFile(here_ / "flarnox3.dat", "mine");
  const GameDirChoice choice = ChooseGameDir("", here_, defaults_, perUser_);
  EXPECT_EQ(choice.error, "");
  // An empty dir without an error means that the game stays in the current directory. The settings
  // file alone decides this: the missing title file is not added.
  EXPECT_TRUE(choice.dir.empty());
  EXPECT_FALSE(e2e::fs::exists(here_ / "flarnox.tk0"));
  EXPECT_FALSE(e2e::fs::exists(perUser_));
}

TEST_F(GameDirTest, WithoutInstalledDefaultsTheCurrentDirectoryStays) {
  // The empty path stands for no installed defaults, so there is nothing to fill a new directory
  // from.
  const GameDirChoice choice = ChooseGameDir("", here_, path(), perUser_);
  EXPECT_EQ(choice.error, "");
  EXPECT_TRUE(choice.dir.empty());
  EXPECT_FALSE(e2e::fs::exists(perUser_));
}

TEST_F(GameDirTest, ElsewhereThePlayersOwnDirectoryIsMadeFromTheDefaults) {
  const GameDirChoice choice = ChooseGameDir("", here_, defaults_, perUser_);
  EXPECT_EQ(choice.error, "");
  EXPECT_EQ(choice.dir, perUser_);
  EXPECT_EQ(e2e::ReadFile(perUser_ / "flarnox3.dat"), "default settings");
  EXPECT_EQ(e2e::ReadFile(perUser_ / "flarnox.tk0"), "title");
  // No half-made copy may stay behind under the .part name.
  EXPECT_FALSE(e2e::fs::exists(perUser_ / "flarnox3.dat.part"));
}

TEST_F(GameDirTest, ThePlayersFilesAreNeverReplacedOnlyCompleted) {
  e2e::fs::create_directories(perUser_);
  e2e::WriteFile(perUser_ / "flarnox3.dat", "saved by the player");
  // A link to nowhere counts as missing for a plain exists(), which follows links. The player's
  // link must be noticed all the same and left alone.
  e2e::fs::create_symlink("nowhere", perUser_ / "flarnox.tk0");
  // Present in the defaults but not in the player's directory, so this one is to be added.
  e2e::WriteFile(defaults_ / "woo.sou", "a new clip");
  const GameDirChoice choice = ChooseGameDir("", here_, defaults_, perUser_);
  EXPECT_EQ(choice.error, "");
  EXPECT_EQ(e2e::ReadFile(perUser_ / "flarnox3.dat"), "saved by the player");
  EXPECT_TRUE(e2e::fs::is_symlink(perUser_ / "flarnox.tk0"));
  EXPECT_EQ(e2e::ReadFile(perUser_ / "woo.sou"), "a new clip");
}

TEST_F(GameDirTest, DirIsTakenFromWhereTheGameStartsAndCompleted) {
  e2e::WriteFile(here_ / "flarnox3.dat", "mine");
  // The relative name is resolved against here_, so ".." leads to temp_. Spaces and the semicolon
  // must stay part of one directory name. An explicit directory also wins over the settings file
  // in here_.
  const GameDirChoice choice = ChooseGameDir("../other dir; rm -rf x", here_, defaults_, perUser_);
  EXPECT_EQ(choice.error, "");
  const path other = temp_.path() / "other dir; rm -rf x";
  EXPECT_EQ(choice.dir, other);
  EXPECT_EQ(e2e::ReadFile(other / "flarnox3.dat"), "default settings");
  EXPECT_FALSE(e2e::fs::exists(perUser_));
}

TEST_F(GameDirTest, ADirectoryThatCannotBeMadeIsReported) {
  e2e::WriteFile(temp_.path() / "a file", "");
  // A regular file stands where a parent directory is needed, so creating the directory must fail.
  const GameDirChoice choice = ChooseGameDir("", here_, defaults_, temp_.path() / "a file/sub");
  EXPECT_NE(choice.error.find("cannot make"), std::string::npos) << choice.error;
  // An empty per-user path means that no home was found, which has its own message.
  const GameDirChoice unknown = ChooseGameDir("", here_, defaults_, path());
  EXPECT_NE(unknown.error.find("no game directory"), std::string::npos) << unknown.error;
}

TEST(PerUserGameDirTest, FollowsXdgDataHomeWhenAbsoluteElseHome) {
  EXPECT_EQ(PerUserGameDir("/data", "/home/p"), path("/data/flarnox"));
  // A relative first argument is treated like an empty or null one: the path is then built from
  // the home directory.
  EXPECT_EQ(PerUserGameDir("relative", "/home/p"), path("/home/p/.local/share/flarnox"));
  EXPECT_EQ(PerUserGameDir("", "/home/p"), path("/home/p/.local/share/flarnox"));
  EXPECT_EQ(PerUserGameDir(nullptr, "/home/p"), path("/home/p/.local/share/flarnox"));
  // Without HOME the password database still knows the home directory.
  EXPECT_FALSE(PerUserGameDir(nullptr, nullptr).empty());
}

TEST(InstalledPathsTest, FoundBesideTheProgramsDirectory) {
  e2e::TempDir prefix;
  // Asked before anything is installed, the answer is empty paths; the same question finds both
  // directories once they and their files exist beside bin.
  EXPECT_TRUE(FindInstalledPaths(prefix.path() / "bin").defaults.empty());
  e2e::fs::create_directories(prefix.path() / "share/flarnox");
  e2e::fs::create_directories(prefix.path() / "lib/flarnox");
  e2e::WriteFile(prefix.path() / "share/flarnox/flarnox3.dat", "");
  e2e::WriteFile(prefix.path() / "lib/flarnox/remac.exe", "");
  const InstalledPaths paths = FindInstalledPaths(prefix.path() / "bin");
  EXPECT_EQ(paths.defaults, prefix.path() / "share/flarnox");
  EXPECT_EQ(paths.programs, prefix.path() / "lib/flarnox");
}

// The program itself, its output caught in files.
struct ProgramRun {
  int code;
  std::string out, err;
};

// Runs the program inside dir and waits for it. The paths are quoted, while args and env go in
// bare so that the shell splits them into words; env can therefore hold assignments as well as -u
// options. Input comes from /dev/null, so the program cannot wait for a terminal.
ProgramRun RunFlarnox(const e2e::TempDir& dir, const std::string& args,
                      const std::string& env = "") {
  // Both files are emptied by the shell at each run, so a second run in the same directory does
  // not see the first one's output.
  const std::string out = (dir.path() / "out").string(), err = (dir.path() / "err").string();
  // A sanitized build would end with the leak report's code: the libraries
  // SDL loads keep their memory to the end.
  const int code =
      e2e::Shell("cd '" + dir.path().string() + "' && env " + env +
                 " ASAN_OPTIONS=detect_leaks=0 '" + (e2e::BinaryDir / "flarnox").string() + "' " +
                 args + " >'" + out + "' 2>'" + err + "' </dev/null");
  return {code, e2e::ReadFile(out), e2e::ReadFile(err)};
}

TEST(FlarnoxProgramTest, UnknownOptionsGiveTheUsageOnStderrAndCode64) {
  e2e::TempDir dir;
  const ProgramRun run = RunFlarnox(dir, "--bogus");
  EXPECT_EQ(run.code, 64);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("flarnox: unknown option '--bogus'\nUsage: flarnox")) << run.err;
  const ProgramRun help = RunFlarnox(dir, "--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: flarnox")) << help.out;
  EXPECT_EQ(help.err, "");
}

TEST(FlarnoxProgramTest, WithoutADisplayTheGameSaysSoOnceAndWhy) {
  e2e::TempDir dir;
  e2e::fs::copy(e2e::SourceDir / "data", dir.path());
  // Taking these variables away makes the run find no display even when the tests are started from
  // a desktop.
  const ProgramRun run =
      RunFlarnox(dir, "", "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER");
  // A missing display still ends with code 0; the game's own message goes to stdout and the
  // reason, as a single line, to stderr.
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "Graphics Set Up Error.\n");
  EXPECT_TRUE(run.err.starts_with("flarnox: no display: ")) << run.err;
  EXPECT_TRUE(run.err.ends_with("; set DISPLAY or start it from the desktop\n")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
