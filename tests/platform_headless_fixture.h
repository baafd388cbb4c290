// The headless backend driven in-process: the runner's script rules checked
// against small key-reading routines, with frames and the log in a fresh
// temporary directory. Ending the program throws instead of exiting.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/surface.h"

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

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path dir_;
};

// A frame read back: its colour indices row by row and its palette.
struct ReadFrame {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  std::vector<png_color> palette;
  std::vector<std::vector<uint8_t>> rows;
};

namespace frame_reading {

// libpng reports failure by a long jump, so nothing here may own anything.
inline bool Decode(png_structp png, png_infop info, std::FILE* file, ReadFrame& frame) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  png_get_IHDR(png, info, &frame.width, &frame.height, &frame.bitDepth, &frame.colourType, nullptr,
               nullptr, nullptr);
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries) != 0)
    frame.palette.assign(palette, palette + entries);
  frame.rows.assign(frame.height, std::vector<uint8_t>(png_get_rowbytes(png, info)));
  for (auto& row : frame.rows) png_read_row(png, row.data(), nullptr);
  png_read_end(png, nullptr);
  return true;
}

}  // namespace frame_reading

inline std::optional<ReadFrame> ReadPng(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ReadFrame frame;
  const bool read = info && frame_reading::Decode(png, info, file, frame);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  if (!read) return std::nullopt;
  return frame;
}
