// The clip player under clips that are not there or not clips: started the
// way the game starts it, it must end at once with code 0 so the game, which
// waits for it, goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "files_temp_dir.h"
#include "platform/sdl/launch.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a slow, sanitized start; a player still running then hangs.
constexpr auto Deadline = std::chrono::seconds(5);

struct PlayerEnd {
  bool ended = false;
  int exitCode = -1;
  double seconds = 0;
};

class BadClipTest : public GameDirectoryTest {
 protected:
  void SetUp() override {
    GameDirectoryTest::SetUp();
    std::filesystem::create_symlink(FLARNOX_BINARY_DIR "/game/remac.exe", "remac.exe");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    GameDirectoryTest::TearDown();
  }

  // Runs the player as the game does for the clip "kaboom", variant 2.
  static PlayerEnd PlayKaboom() {
    PlayerEnd end;
    const Clock::time_point start = Clock::now();
    const auto child = StartProgram("remac.exe", {"-S2", "-@", "kaboom.sou"});
    if (!child) return end;
    int status = 0;
    while (Clock::now() - start < Deadline) {
      if (waitpid(*child, &status, WNOHANG) == *child) {
        end.ended = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    end.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!end.ended) {
      kill(*child, SIGKILL);
      waitpid(*child, &status, 0);
      return end;
    }
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    return end;
  }
};

TEST_F(BadClipTest, PlayerEndsAtOnceWithCodeZeroOnEveryBadClip) {
  const struct {
    const char* what;
    void (*make)();
  } cases[] = {
      {"missing", [] {}},
      {"empty", [] { WriteFile("kaboom.sou", ""); }},
      {"only the header", [] { WriteFile("kaboom.sou", "SOU1"); }},
      {"not a clip", [] { WriteFile("kaboom.sou", "Player 1 (red)\r\n0 6 0\r\n"); }},
      {"huge",
       [] {
         WriteFile("kaboom.sou", "SOU1");
         std::filesystem::resize_file("kaboom.sou", uintmax_t{1} << 32);
       }},
      {"a directory", [] { std::filesystem::create_directory("kaboom.sou"); }},
      {"a device without end", [] { std::filesystem::create_symlink("/dev/zero", "kaboom.sou"); }},
      {"a pipe nobody writes", [] { ASSERT_EQ(mkfifo("kaboom.sou", 0644), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("kaboom.sou");
    c.make();
    const PlayerEnd end = PlayKaboom();
    EXPECT_TRUE(end.ended) << "still playing after " << end.seconds << " s";
    EXPECT_EQ(end.exitCode, 0);
    std::printf("clip player, clip %s: ended after %.3f s\n", c.what, end.seconds);
  }
}

}  // namespace
