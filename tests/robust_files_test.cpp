// The game files as a player's system may have them: read-only, linked, a
// pipe or a device in their place, a save beside links and leftovers, and
// numbers of any length. Nothing hangs, nothing the player has is lost.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "child_process.h"
#include "core/settings_table.h"
#include "e2e_support.h"
#include "files_temp_dir.h"
#include "platform/console/backend.h"
#include "settings/settings_file.h"

namespace {

namespace fs = std::filesystem;

// Who a test acts as when the suite runs as root, which every permission lets through.
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// One row as the file holds it: a line with the label, then a line with minimum, maximum and
// value, both ended by CR LF.
constexpr const char* OldTable = "Old\r\n1 2 3\r\n";
constexpr const char* NewTable = "New\r\n4 5 6\r\n";

// Runs act in a child process, as the player when asked, with a watchdog
// that ends it after the given seconds.
ChildOutcome InChild(bool asPlayer, const std::function<void()>& act,
                     unsigned watchdogSeconds = 10) {
  // The first function readies the child and the second is the act under test, so the limits below
  // bind the child and leave the test process as it was.
  return RunInChild(
      [asPlayer, watchdogSeconds] {
        // Nothing here handles SIGALRM, whose default action ends the process, so a save or load
        // stuck on a pipe cannot hold up the suite.
        alarm(watchdogSeconds);
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. Without root there is nothing to give up, and the checks are skipped.
        if (asPlayer && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(NoGroup) != 0 || setuid(Nobody) != 0)) {
          // The codes 120 to 123 are used for the tests' own failures. They differ from the codes
          // expected of the game here, so a failed preparation cannot pass for an error stop.
          _exit(120);
        }
      },
      act);
}

// Fills the table with the one row that NewTable spells out, then saves it to the current
// directory.
void SaveNewTable() {
  SettingCount = 1;
  SettingName[1] = "New";
  SettingMin[1] = 4;
  SettingMax[1] = 5;
  SettingValue[1] = 6;
  SaveSettings();
}

// The mode without the file type bits: 0100444 gives 0444. A link is followed to its target, and a
// file that cannot be examined gives 0.
mode_t ModeOf(const fs::path& file) {
  struct stat status {};
  return stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Everything in the directory but the names given: leftovers of a save.
std::vector<std::string> OtherEntries(const fs::path& dir, const std::vector<std::string>& known) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // The bare name is compared, without the directory. A link counts under its own name, even
    // when its target is missing.
    const std::string name = entry.path().filename();
    if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
  }
  return others;
}

// Opens the directory to everybody, so that a refusal in a test comes from the modes that the test
// itself sets.
class SaveTest : public GameDirectoryTest {
 protected:
  void SetUp() override {
    GameDirectoryTest::SetUp();
    // The player must reach the directory the test made.
    fs::permissions(dir_, fs::perms::all);
  }
};

// The directory is open to all, so putting a new file over the old one would succeed in spite of
// mode 0444. Code 5 shows that the save respects the file's own mode.
TEST_F(SaveTest, AFileThePlayerMayNotWriteStopsWith5AndStaysAsItWas) {
  WriteFile("flarnox3.dat", OldTable);
  fs::permissions("flarnox3.dat", fs::perms(0444));
  const ChildOutcome outcome = InChild(true, SaveNewTable);
  EXPECT_EQ(outcome.exitCode, 5);
  EXPECT_TRUE(IsErrorStop(outcome.said, 5)) << outcome.said;
  EXPECT_EQ(ReadFile("flarnox3.dat"), OldTable);
  EXPECT_EQ(ModeOf("flarnox3.dat"), 0444u);
  EXPECT_EQ(OtherEntries(".", {"flarnox3.dat"}), std::vector<std::string>{});
}

TEST_F(SaveTest, ALinkIsFollowedAndItsTargetWrittenWithItsModeKept) {
  fs::create_directory("elsewhere");
  fs::permissions("elsewhere", fs::perms::all);
  WriteFile("elsewhere/mine.dat", OldTable);
  fs::permissions("elsewhere/mine.dat", fs::perms(0600));
  // Run as root, the test has just made the file as root with mode 0600, which the child could not
  // open once it is Nobody.
  if (geteuid() == 0) {
    ASSERT_EQ(chown("elsewhere/mine.dat", Nobody, NoGroup), 0);
  }
  fs::create_symlink("elsewhere/mine.dat", "flarnox3.dat");
  const ChildOutcome outcome = InChild(true, SaveNewTable);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.said;
  EXPECT_TRUE(fs::is_symlink("flarnox3.dat"));
  EXPECT_EQ(ReadFile("elsewhere/mine.dat"), NewTable);
  EXPECT_EQ(ModeOf("elsewhere/mine.dat"), 0600u);
  // Both directories are searched, since a leftover could lie beside the link or beside its
  // target.
  EXPECT_EQ(OtherEntries(".", {"flarnox3.dat", "elsewhere"}), std::vector<std::string>{});
  EXPECT_EQ(OtherEntries("elsewhere", {"mine.dat"}), std::vector<std::string>{});
}

TEST_F(SaveTest, ALinkToNothingYetMakesItsTarget) {
  fs::create_symlink("made.dat", "flarnox3.dat");
  SaveNewTable();
  EXPECT_TRUE(fs::is_symlink("flarnox3.dat"));
  EXPECT_EQ(ReadFile("made.dat"), NewTable);
}

// The save runs as root in the test process itself. A file newly made by root would belong to
// root, so owner, group and mode must all be carried over.
TEST_F(SaveTest, AnotherOwnersFileKeepsItsOwnerWhenRootSaves) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  WriteFile("flarnox3.dat", OldTable);
  ASSERT_EQ(chown("flarnox3.dat", Nobody, NoGroup), 0);
  fs::permissions("flarnox3.dat", fs::perms(0640));
  SaveNewTable();
  struct stat status {};
  ASSERT_EQ(stat("flarnox3.dat", &status), 0);
  EXPECT_EQ(status.st_uid, Nobody);
  EXPECT_EQ(status.st_gid, NoGroup);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile("flarnox3.dat"), NewTable);
}

// A new file renamed over flarnox3.dat would leave backup.dat with the old table and the link
// count at 1. A count of 2 and the new text under both names show that the shared file itself was
// rewritten.
TEST_F(SaveTest, AFileWithSeveralNamesIsWrittenUnderAllOfThem) {
  WriteFile("flarnox3.dat", OldTable);
  fs::create_hard_link("flarnox3.dat", "backup.dat");
  SaveNewTable();
  EXPECT_EQ(ReadFile("flarnox3.dat"), NewTable);
  EXPECT_EQ(ReadFile("backup.dat"), NewTable);
  EXPECT_EQ(fs::hard_link_count("flarnox3.dat"), 2u);
}

// Mode 0555 lets the player enter the folder but make no new file there, while 0666 lets the file
// be written. That leaves writing in place as the way to save.
TEST_F(SaveTest, AFolderThePlayerMayNotWriteInStillLetsTheFileBeRewritten) {
  fs::create_directory("locked");
  WriteFile("locked/flarnox3.dat", OldTable);
  fs::permissions("locked/flarnox3.dat", fs::perms(0666));
  fs::permissions("locked", fs::perms(0555));
  const ChildOutcome outcome = InChild(true, [] {
    if (chdir("locked") != 0) _exit(121);
    SaveNewTable();
  });
  // Write permission comes back before the checks, so the folder's contents can be removed again
  // whatever their result.
  fs::permissions("locked", fs::perms::all);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.said;
  EXPECT_EQ(ReadFile("locked/flarnox3.dat"), NewTable);
}

TEST_F(SaveTest, WhateverLiesAtTheNewFilesNameIsNeverFollowed) {
  // Writing through the first link would change victim, writing through the second would create
  // nothing, and opening the pipe to write would wait for a reader.
  const struct {
    const char* what;
    std::function<void()> make;
  } leftovers[] = {
      {"a link to another file", [] { fs::create_symlink("victim", "flarnox3.dat.new"); }},
      {"a link to nothing", [] { fs::create_symlink("nothing", "flarnox3.dat.new"); }},
      {"a pipe", [] { ASSERT_EQ(mkfifo("flarnox3.dat.new", 0644), 0); }},
      {"a cut-off file", [] { WriteFile("flarnox3.dat.new", "Half a\r\n1 2"); }},
  };
  for (const auto& leftover : leftovers) {
    SCOPED_TRACE(leftover.what);
    // Removing a link leaves its target alone, and a missing name is no error, so each case starts
    // from the same state.
    for (const char* name : {"flarnox3.dat", "flarnox3.dat.new", "victim", "nothing"}) {
      fs::remove(name);
    }
    WriteFile("flarnox3.dat", OldTable);
    WriteFile("victim", "the player's own file");
    leftover.make();
    const ChildOutcome outcome = InChild(false, SaveNewTable);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.said;
    EXPECT_EQ(ReadFile("flarnox3.dat"), NewTable);
    EXPECT_EQ(ReadFile("victim"), "the player's own file");
    // The name nothing is left out of the known ones on purpose: a save that wrote through the
    // dangling link would show up here.
    EXPECT_EQ(OtherEntries(".", {"flarnox3.dat", "victim"}), std::vector<std::string>{});
  }
}

TEST_F(SaveTest, NotAFileInPlaceOfTheSettingsStopsTheSaveWith5) {
  const struct {
    const char* what;
    std::function<void()> make;
  } kinds[] = {
      {"a pipe", [] { ASSERT_EQ(mkfifo("flarnox3.dat", 0666), 0); }},
      {"a device", [] { fs::create_symlink("/dev/null", "flarnox3.dat"); }},
      {"a folder", [] { fs::create_directory("flarnox3.dat"); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    // The kind before may have been a folder. For the device, this removes the link and not
    // /dev/null.
    fs::remove_all("flarnox3.dat");
    kind.make();
    const ChildOutcome outcome = InChild(false, SaveNewTable);
    EXPECT_EQ(outcome.exitCode, 5);
    EXPECT_TRUE(IsErrorStop(outcome.said, 5)) << outcome.said;
    EXPECT_EQ(OtherEntries(".", {"flarnox3.dat"}), std::vector<std::string>{});
  }
}

// R reads the settings file again the way start-up does.
TEST_F(SaveTest, ReloadingFromAPipeADeviceOrAFolderStopsWith2AtOnce) {
  // Opening a pipe that has no writer waits, and /dev/zero has no end, so a load that simply
  // opened and read would run into the watchdog instead of giving 2.
  const struct {
    const char* what;
    std::function<void()> make;
  } kinds[] = {
      {"a pipe", [] { ASSERT_EQ(mkfifo("flarnox3.dat", 0666), 0); }},
      {"an endless device", [] { fs::create_symlink("/dev/zero", "flarnox3.dat"); }},
      {"a folder", [] { fs::create_directory("flarnox3.dat"); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    fs::remove_all("flarnox3.dat");
    kind.make();
    const ChildOutcome outcome = InChild(false, [] { LoadSettings(); });
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(IsErrorStop(outcome.said, 2)) << outcome.said;
  }
}

// The peak memory of the process in KiB.
long PeakKilobytes() {
  rusage usage{};
  // Linux gives this figure in KiB. It is a high-water mark that does not fall, so a difference
  // between two calls shows growth beyond the earlier peak.
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(SaveTest, ANumberOfAnyLengthIsReadInLittleMemory) {
  constexpr size_t Digits = size_t{16} << 20;
  // 16777216 zeros and then a 7 still make 7, which must load. As many nines fit no 16-bit setting
  // and must stop with 106.
  const struct {
    char digit;
    const char* last;
    int exitCode;
  } cases[] = {{'0', "7", 0}, {'9', "", 106}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.digit) + " x 16 MiB");
    {
      // The inner block closes the file, so that all of it is written out before the child reads
      // it.
      std::ofstream file("flarnox3.dat", std::ios::binary);
      file << "Row\r\n";
      const std::string block(size_t{1} << 20, c.digit);
      for (size_t written = 0; written < Digits; written += block.size()) file << block;
      file << c.last << " 1 2\r\n";
    }
    const ChildOutcome outcome = InChild(
        false,
        [] {
          const long before = PeakKilobytes();
          LoadSettings();
          // The number's text held whole would take more than 16 MiB.
          if (PeakKilobytes() - before > 6 * 1024) _exit(122);
          // The row reads 0...07 1 2, so the minimum is 7 and the value 2. The digits after the
          // long number must not be lost.
          if (SettingCount != 1 || SettingMin[1] != 7 || SettingValue[1] != 2) _exit(123);
        },
        // A character at a time is slow under the sanitizers.
        120);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    if (c.exitCode != 0) {
      EXPECT_TRUE(IsErrorStop(outcome.said, c.exitCode)) << outcome.said;
    }
  }
}

// The six game files in the order they are loaded.
constexpr const char* GameFiles[] = {"flarnox3.dat", "flarnox.tk0", "flarnox.tk3",
                                     "flarnox.tk4",  "flarnox.tk1", "flarnox.tk2"};

int RunHeadlessBriefly(const fs::path& game, const fs::path& frames) {
  // When its time is up, timeout ends the run with 124, which matches neither 2 nor 99, so a hang
  // fails the test.
  return e2e::Shell("timeout 10 '" + (e2e::BinaryDir / "flarnox-headless").string() + "' --dir '" +
                    game.string() + "' --keys snap:title --frames '" + frames.string() +
                    "' >/dev/null 2>&1");
}

// Six files in five kinds make 30 runs, so the rule is tried at every place in the loading order.
TEST(GameFileKindTest, EveryGameFileReadOnlyOrLinkedLoadsAndAPipeOrDeviceStopsWith2) {
  e2e::TempDir temp;
  ASSERT_FALSE(temp.path().empty());
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    int exitCode;  // 99: the title was shown and the script ran out
  } kinds[] = {
      {"read-only", [](const fs::path& file) { fs::permissions(file, fs::perms(0444)); }, 99},
      {"a link",
       [](const fs::path& file) {
         fs::rename(file, file.string() + ".real");
         // The link holds a bare file name, which is looked up in the link's own directory, so it
         // works from wherever the game is started.
         fs::create_symlink(file.filename().string() + ".real", file);
       },
       99},
      {"a pipe",
       [](const fs::path& file) {
         fs::remove(file);
         ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
       },
       2},
      {"an endless device",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_symlink("/dev/zero", file);
       },
       2},
      {"a folder",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_directory(file);
       },
       2},
  };
  int run = 0;
  for (const char* name : GameFiles) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(name) + " is " + kind.what);
      // Each run gets its own copy and frames directory, run-0 to run-29, so a file spoilt for one
      // run cannot affect the next.
      const std::string label = "run-" + std::to_string(run++);
      const fs::path game = e2e::CopyGame(temp.path(), label);
      kind.make(game / name);
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(RunHeadlessBriefly(game, temp.path() / (label + "-frames")), kind.exitCode);
      // Tighter than the 10 seconds of timeout, so a stop with the right code that comes late
      // fails too.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      // The title picture must exist exactly when the game got past its files; a stop with 2 has
      // to come before the title.
      EXPECT_EQ(fs::exists(temp.path() / (label + "-frames") / "title.png"), kind.exitCode == 99);
    }
  }
}

}  // namespace
