// A fresh temporary directory that is the current directory while a test
// runs, so the game's files are read and written where the test put them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e_support.h"

class GameDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "flarnox-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }

  static void WriteFile(const std::string& name, const std::string& bytes) {
    e2e::WriteFile(name, bytes);
  }
  static std::string ReadFile(const std::string& name) { return e2e::ReadFile(name); }
  static std::string DataFile(const std::string& name) {
    return ReadFile(std::string(FLARNOX_SOURCE_DIR) + "/data/" + name);
  }

  std::filesystem::path home_;
  std::filesystem::path dir_;
};
