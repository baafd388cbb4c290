// The window presents only the rows that changed: whatever it skipped, its
// picture after a shot is the headless runner's frame, pixel for pixel, at any
// window size and after the window changed size in the middle of the flight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using e2e::fs::path;

constexpr int FrameWidth = 640;
constexpr int FrameHeight = 350;

// The smallest window position, of size windowSize, whose centre falls on
// cell `cell` of `cells` when the cells are spread nearest-neighbour over it.
int WindowPixelOf(int cell, int cells, int windowSize) {
  int i = static_cast<int>((int64_t{2} * cell * windowSize - cells) / (int64_t{2} * cells));
  while (i > 0 && (int64_t{2} * (i - 1) + 1) * cells >= int64_t{2} * cell * windowSize) --i;
  while ((int64_t{2} * i + 1) * cells < int64_t{2} * cell * windowSize) ++i;
  return i;
}

// Empty when every pixel of the frame shows in its exact colour in the
// window's 4:3 picture and everything around the picture is black.
std::string Difference(const e2e::Picture& shot, const e2e::Picture& frame) {
  const e2e::PictureArea area = e2e::PictureAreaOf(shot.width, shot.height);
  std::ostringstream report;
  int wrong = 0;
  for (int y = 0; y < FrameHeight; ++y) {
    const int shotY = area.top + WindowPixelOf(y, FrameHeight, area.height);
    for (int x = 0; x < FrameWidth; ++x) {
      const int shotX = area.left + WindowPixelOf(x, FrameWidth, area.width);
      if (shot.ColourAt(shotX, shotY) == frame.ColourAt(x, y)) continue;
      if (wrong++ == 0) report << "first wrong pixel (" << x << ", " << y << "); ";
    }
  }
  const int litBars = e2e::LitOutsidePicture(shot);
  if (wrong == 0 && litBars == 0) return {};
  report << wrong << " pixels wrong, " << litBars << " lit outside the picture in a " << shot.width
         << " x " << shot.height << " window";
  return report.str();
}

class PresentWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (e2e::VirtualDisplay::XvfbPath().empty())
      GTEST_SKIP() << "no Xvfb: no X server can be started";
    for (const char* tool : {"xdotool", "import"}) {
      if (e2e::Shell(std::string("command -v ") + tool + " >/dev/null 2>&1") != 0)
        GTEST_SKIP() << tool << " is missing (Debian packages xdotool, imagemagick)";
    }
    display_ = std::make_unique<e2e::VirtualDisplay>();
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
  }

  // Screenshots until one shows the frame, or the difference of the last one
  // once timeoutMs have passed.
  std::string AwaitFrame(const std::string& window, const e2e::Picture& frame, int timeoutMs) {
    const path file = temp_.path() / "shot.png";
    std::string difference = "no screenshot";
    e2e::WaitUntil(
        [&] {
          e2e::Picture shot;
          if (display_->Run("import -window " + window + " png:'" + file.string() +
                            "' 2>/dev/null") != 0 ||
              !e2e::ReadPng(file, shot))
            return false;
          difference = Difference(shot, frame);
          return difference.empty();
        },
        timeoutMs, 0);
    return difference;
  }

  // Waits until the event log holds the text, for up to timeoutMs.
  static bool AwaitLog(const path& log, const std::string& text, int timeoutMs) {
    return e2e::WaitUntil([&] { return e2e::ReadFile(log).find(text) != std::string::npos; },
                          timeoutMs);
  }

  e2e::TempDir temp_;
  std::unique_ptr<e2e::VirtualDisplay> display_;
};

// The window replays a headless recording of one shot between two people
// and holds its last frame for a minute; WINDOW in the commands is the game's
// window.
TEST_F(PresentWindowTest, AfterAShotTheWindowShowsTheHeadlessFrame) {
  const struct {
    const char* what;
    const char* scale;
    std::string beforeTheShot, inFlight;
  } cases[] = {
      {"at 1 x", "1", "", ""},
      {"at 2 x", "2", "", ""},
      // 800 x 600 of picture: 1.25 window columns a surface column, bars
      // left and right.
      {"in a 1000 x 600 window", "1", "windowmove WINDOW 0 0 windowsize WINDOW 1000 600", ""},
      {"resized in flight", "2", "", "windowmove WINDOW 0 0 windowsize WINDOW 900 700"},
  };

  const path game = e2e::CopyGame(temp_.path());
  // Two people, no sky target, no clips, no prompt (whose colour pulses).
  e2e::EditSettings(game, {"2=0", "7=0", "13=0", "15=0"});
  const path journal = temp_.path() / "shot.jnl";
  const path frames = temp_.path() / "headless";
  ASSERT_EQ(e2e::Shell("cd '" + game.string() + "' && '" +
                       (e2e::BinaryDir / "flarnox-headless").string() +
                       "' --keys 'wait:3000 Enter Enter snap:shot wait:60000 Esc Esc Esc Esc' "
                       "--record '" +
                       journal.string() + "' --frames '" + frames.string() + "' >/dev/null"),
            0);
  e2e::Picture shot;
  ASSERT_TRUE(e2e::ReadPng(frames / "shot.png", shot));

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const path log = temp_.path() / (std::string(c.what) + ".jsonl");
    e2e::ChildProcess flarnox(
        {(e2e::BinaryDir / "flarnox").string(), "--scale", c.scale, "--replay", journal.string(),
         "--log", log.string()},
        game,
        {"DISPLAY=" + display_->name(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_TRUE(flarnox.Started());
    const path idFile = temp_.path() / "window-id";
    display_->Run("timeout 20 xdotool search --sync --name 'FLARNOX 3.0' >'" + idFile.string() +
                  "'");
    const std::string ids = e2e::ReadFile(idFile);
    const std::string window = ids.substr(0, ids.find('\n'));
    ASSERT_FALSE(window.empty());
    const auto xdotool = [&](std::string command) {
      if (command.empty()) return;
      for (size_t at; (at = command.find("WINDOW")) != std::string::npos;)
        command.replace(at, 6, window);
      EXPECT_EQ(display_->Run("xdotool " + command), 0) << command;
    };
    xdotool(c.beforeTheShot);
    // The flight's tones reach the log a few kilobytes at a time.
    ASSERT_TRUE(AwaitLog(log, "\"ev\":\"tone\"", e2e::HangMs)) << "no flight";
    xdotool(c.inFlight);
    EXPECT_EQ(AwaitFrame(window, shot, e2e::HangMs), "");
    // Esc leaves a replay.
    display_->Run("xdotool key --window " + window + " Escape");
    EXPECT_EQ(flarnox.WaitExit(e2e::HangMs), 0);
  }
}

}  // namespace
