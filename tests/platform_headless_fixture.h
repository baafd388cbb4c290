// The headless backend driven in-process: the runner's script rules checked
// against small key-reading routines, with frames and the log in a fresh
// temporary directory. Ending the program throws instead of exiting; the
// test's budget of virtual time and logged events bounds a routine that never
// ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "platform/console/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/surface/surface.h"
#include "test_budget.h"

class ScriptedMachine : public HeadlessBackend {
 public:
  struct Ended {
    int code;
  };

  explicit ScriptedMachine(HeadlessSetup setup) : HeadlessBackend(std::move(setup)) {
    EXPECT_EQ(Start(), "");
    ClearKeyBuffer();
    InstallBackend(this);
  }
  ~ScriptedMachine() override {
    ClearKeyBuffer();
    InstallBackend(nullptr);
  }
  ScriptedMachine(const ScriptedMachine&) = delete;
  ScriptedMachine& operator=(const ScriptedMachine&) = delete;

  void Wait(int ms) override {
    budget.SpendMs(ms);
    HeadlessBackend::Wait(ms);
  }
  int64_t TimeOfDayMs() override {
    budget.SpendMs(ClockReadMs);
    return HeadlessBackend::TimeOfDayMs();
  }
  void Pace(int64_t microseconds) override {
    budget.SpendUs(microseconds);
    HeadlessBackend::Pace(microseconds);
  }
  void Tone(uint16_t hz) override {
    budget.SpendEvent();
    HeadlessBackend::Tone(hz);
  }
  void ToneOff() override {
    budget.SpendEvent();
    HeadlessBackend::ToneOff();
  }
  void Run(const std::string& program, const std::vector<std::string>& args) override {
    budget.SpendEvent();
    HeadlessBackend::Run(program, args);
  }
  void ConsoleLine(std::string_view text) override {
    budget.SpendEvent();
    HeadlessBackend::ConsoleLine(text);
  }

  TestBudget budget;

 protected:
  [[noreturn]] void Finish(int code) override { throw Ended{code}; }
};

class HeadlessTest : public ::testing::Test {
 protected:
  static constexpr int64_t Noon = 12 * 3600 * 1000;

  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "flarnox-headless-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    OpenScreen(4, 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A machine typing script, writing frames to dir_/frames and the log to dir_/log.
  std::unique_ptr<ScriptedMachine> Machine(const std::string& script) {
    HeadlessSetup setup;
    setup.script = ParseScript(script);
    EXPECT_EQ(setup.script.error, "") << script;
    setup.framesDir = FramePath("");
    setup.logPath = LogPath();
    return std::make_unique<ScriptedMachine>(std::move(setup));
  }

  std::string FramePath(const std::string& name) const {
    return (dir_ / "frames" / (name.empty() ? "" : name + ".png")).string();
  }
  std::string LogPath() const { return (dir_ / "log.jsonl").string(); }

  static std::string ReadFile(const std::string& path) { return e2e::ReadFile(path); }
  // The frame at path; a picture of no pixels when it cannot be read.
  static e2e::Picture ReadFrame(const std::string& path) {
    e2e::Picture frame;
    EXPECT_TRUE(e2e::ReadPng(path, frame)) << path;
    return frame;
  }

  std::filesystem::path dir_;
};
