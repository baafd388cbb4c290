// Start-up with faulty game files: the error stop of the first faulty file in
// the order of loading, before anything is drawn.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e_support.h"

namespace {

using e2e::fs::path;

// In the order the game loads them.
constexpr const char* LoadOrder[] = {"flarnox3.dat", "flarnox.tk0", "flarnox.tk3",
                                     "flarnox.tk4",  "flarnox.tk1", "flarnox.tk2"};
constexpr int FileCount = static_cast<int>(std::size(LoadOrder));

// A settings file fails to load on a malformed number; a picture or an icon
// on a file one byte shorter than the record read.
int Spoil(const path& file) {
  if (file.filename() == "flarnox3.dat") {
    e2e::WriteFile(file, "Player 1\r\n0 six 0\r\n");
    return 106;
  }
  e2e::fs::resize_file(file, e2e::fs::file_size(file) - 1);
  return 100;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(temp_.path().empty()); }

  void NewGame(const std::string& name) { game_ = e2e::CopyGame(temp_.path(), name); }

  // Checks the stop with code; the screen was opened but nothing drawn.
  void ExpectErrorStop(int code) {
    const std::string name = game_.filename().string() + "-run";
    const e2e::HeadlessRun run = e2e::RunHeadless(game_, "snap:title Esc", temp_.path(), name);
    EXPECT_EQ(run.exitCode, code);
    const std::regex stop("\\{\"t\":\\d+,\"ev\":\"console\",\"text\":\"Runtime error " +
                          std::to_string(code) +
                          " at [0-9A-F]{4}:[0-9A-F]{4}\\.\"\\}\n"
                          "\\{\"t\":\\d+,\"ev\":\"exit\",\"code\":" +
                          std::to_string(code) + "\\}\n");
    EXPECT_TRUE(std::regex_match(run.log, stop)) << run.log;
    EXPECT_FALSE(e2e::fs::exists(run.frames / "title.png"));
    e2e::Picture final;
    ASSERT_TRUE(e2e::ReadPng(run.frames / "final.png", final));
    for (const uint8_t index : final.index) ASSERT_EQ(index, 0);
  }

  e2e::TempDir temp_;
  path game_;
};

TEST_F(StartupTest, AMissingFileStopsAfterTheFilesBeforeItWereRead) {
  for (int missing = 0; missing < FileCount; ++missing) {
    SCOPED_TRACE(LoadOrder[missing]);
    NewGame("missing-" + std::to_string(missing));
    // Every later file is faulty too: they must not have been looked at.
    for (int later = missing + 1; later < FileCount; ++later) Spoil(game_ / LoadOrder[later]);
    e2e::fs::remove(game_ / LoadOrder[missing]);
    ExpectErrorStop(2);
  }
}

TEST_F(StartupTest, TheEarliestFaultyFileDecides) {
  for (int missing = 1; missing < FileCount; ++missing) {
    SCOPED_TRACE(LoadOrder[missing]);
    NewGame("after-faulty-" + std::to_string(missing));
    const int code = Spoil(game_ / LoadOrder[missing - 1]);
    e2e::fs::remove(game_ / LoadOrder[missing]);
    ExpectErrorStop(code);
  }
}

TEST_F(StartupTest, APictureOneByteShortStopsWithCode100) {
  NewGame("game");
  Spoil(game_ / "flarnox.tk0");
  ExpectErrorStop(100);
}

}  // namespace
