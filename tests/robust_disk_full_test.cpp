// Settings are never lost: a save that runs out of room at any byte stops
// with the error stop and leaves the old flarnox3.dat whole.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "child_process.h"
#include "core/settings_table.h"
#include "files_temp_dir.h"
#include "platform/console/backend.h"
#include "settings/settings_file.h"

namespace {

// The largest table: 100 rows of 20-character labels and the widest numbers,
// 4400 bytes, more than one buffer of the C library's file output.
void FillWidestTable() {
  SettingCount = MaxSettings;
  for (int k = 1; k <= MaxSettings; ++k) {
    SettingName[k] = "Row " + std::string(16 - std::to_string(k).size(), '.') + std::to_string(k);
    SettingMin[k] = SettingMax[k] = SettingValue[k] = -32768;
  }
}
constexpr int WidestTableBytes = MaxSettings * (20 + 2 + 20 + 2);

// Saves in a child process, which the error stop ends.
ChildOutcome SaveInChild(const std::function<void()>& prepare) {
  return RunInChild(prepare, SaveSettings);
}

void LimitFileSize(rlim_t bytes) {
  // Writes past the limit fail with EFBIG instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

class DiskFullTest : public GameDirectoryTest {
 protected:
  void SetUp() override {
    GameDirectoryTest::SetUp();
    old_ = DataFile("flarnox3.dat");
    WriteFile("flarnox3.dat", old_);
    FillWidestTable();
  }
  void ExpectOldFileKept() {
    EXPECT_EQ(ReadFile("flarnox3.dat"), old_);
    EXPECT_FALSE(std::filesystem::exists("flarnox3.dat.new"));
  }

  std::string old_;
};

TEST_F(DiskFullTest, SaveCutOffAtAnyByteStopsWith101AndKeepsTheOldFile) {
  // Cuts inside a label, at a line end, inside the numbers, around the C
  // library's 4096-byte buffer, and one byte short of the whole table.
  for (rlim_t cut : {0, 1, 21, 22, 23, 43, 44, 45, 2047, 4095, 4096, 4097, 4399}) {
    SCOPED_TRACE("room for " + std::to_string(cut) + " bytes");
    const ChildOutcome outcome = SaveInChild([cut] { LimitFileSize(cut); });
    EXPECT_EQ(outcome.exitCode, 101);
    EXPECT_TRUE(IsErrorStop(outcome.said, 101)) << outcome.said;
    ExpectOldFileKept();
  }
}

TEST_F(DiskFullTest, SaveWithRoomForExactlyTheTableSucceeds) {
  const ChildOutcome outcome = SaveInChild([] { LimitFileSize(WidestTableBytes); });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.said, "");
  EXPECT_EQ(std::filesystem::file_size("flarnox3.dat"), static_cast<uintmax_t>(WidestTableBytes));
  EXPECT_FALSE(std::filesystem::exists("flarnox3.dat.new"));
}

TEST_F(DiskFullTest, LeftoverOfAnInterruptedSaveIsIgnoredAndReplaced) {
  WriteFile("flarnox3.dat.new", "Half a\r\n1 2");
  LoadSettings();
  EXPECT_EQ(SettingCount, 20);
  SettingValue[4] = 7;
  SaveSettings();
  EXPECT_FALSE(std::filesystem::exists("flarnox3.dat.new"));
  LoadSettings();
  EXPECT_EQ(SettingCount, 20);
  EXPECT_EQ(SettingValue[4], 7);
}

// A really full disk: a small tmpfs over the test directory, filled up, in a
// mount namespace of the test's own, so the mount outlives no process.
enum FullDiskOutcome { Kept = 0, CannotMount = 77, NotStopped, WrongStop, OldFileLost };

int SaveOnFullDisk(const std::string& old) {
  if (unshare(CLONE_NEWNS) != 0) return CannotMount;
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return CannotMount;
  const std::string here = std::filesystem::current_path();
  if (mount("tmpfs", here.c_str(), "tmpfs", 0, "size=64k") != 0) return CannotMount;
  if (chdir(here.c_str()) != 0) return CannotMount;
  std::ofstream("flarnox3.dat", std::ios::binary) << old;
  {
    std::ofstream filler("filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  const ChildOutcome outcome = SaveInChild([] {});
  if (outcome.exitCode == 0) return NotStopped;
  if (outcome.exitCode != 101 || !IsErrorStop(outcome.said, 101)) {
    std::fprintf(stderr, "exit %d, said: %s\n", outcome.exitCode, outcome.said.c_str());
    return WrongStop;
  }
  std::ifstream in("flarnox3.dat", std::ios::binary);
  const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (now != old || std::filesystem::exists("flarnox3.dat.new")) return OldFileLost;
  return Kept;
}

TEST_F(DiskFullTest, SaveOnAFullDiskStopsWith101AndKeepsTheOldFile) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(SaveOnFullDisk(old_));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == CannotMount) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_NE(WEXITSTATUS(status), NotStopped) << "the save went through on a full disk";
  EXPECT_NE(WEXITSTATUS(status), OldFileLost) << "the old settings file was damaged";
  EXPECT_EQ(WEXITSTATUS(status), Kept);
}

}  // namespace
