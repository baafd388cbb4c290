// The game in a real window on a virtual X server, driven by key presses: its
// window shows what the headless runner draws at the same moment, the 640 x
// 350 picture stretched to 4:3 and letterboxed.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using e2e::VirtualDisplay;
using e2e::fs::path;

constexpr int FrameWidth = 640;
constexpr int FrameHeight = 350;
constexpr int PromptColour = 6;  // its levels pulse while the prompt waits

using Include = std::function<bool(int x, int y)>;

bool OnPath(const std::string& program) {
  return e2e::Shell("command -v " + program + " >/dev/null 2>&1") == 0;
}

bool Near(const e2e::Rgb8& a, const e2e::Rgb8& b) {
  constexpr int Tolerance = 4;
  return std::abs(a.red - b.red) <= Tolerance && std::abs(a.green - b.green) <= Tolerance &&
         std::abs(a.blue - b.blue) <= Tolerance;
}

// Empty when every included pixel of the frame shows in its colour at the
// centre of its cell in the window, and the bars around the picture are black.
std::string WindowDifference(const e2e::Picture& shot, const e2e::Picture& frame,
                             const Include& include) {
  const e2e::PictureArea area = e2e::PictureAreaOf(shot.width, shot.height);
  std::ostringstream report;
  int compared = 0, wrong = 0;
  for (int y = 0; y < FrameHeight; ++y) {
    for (int x = 0; x < FrameWidth; ++x) {
      if (!include(x, y)) continue;
      ++compared;
      const int shotX = area.left + static_cast<int>((x + 0.5) * area.width / FrameWidth);
      const int shotY = area.top + static_cast<int>((y + 0.5) * area.height / FrameHeight);
      if (Near(shot.ColourAt(shotX, shotY), frame.ColourAt(x, y))) continue;
      if (wrong++ == 0) report << "first wrong pixel (" << x << ", " << y << "); ";
    }
  }
  const int litBars = e2e::LitOutsidePicture(shot);
  // Nearest-neighbour scaling by a factor that is not whole may round a cell
  // centre into the next cell now and then.
  if (wrong * 1000 <= compared && litBars == 0) return {};
  report << wrong << " of " << compared << " pixels wrong, " << litBars
         << " pixels lit outside the picture in a " << shot.width << " x " << shot.height
         << " window";
  return report.str();
}

bool Everywhere(int, int) {
  return true;
}

// What of the first turn's screen does not depend on the random field: the
// top bar but the wind box, the side edges, and the bottom bar but the
// pulsing prompt box.
Include FixedPartsOfTheFirstTurn(const e2e::Picture& frame) {
  return [&frame](int x, int y) {
    if (y <= 20) return !(x >= 265 && x <= 370 && y >= 3 && y <= 16);
    if (y >= 338) return frame.IndexAt(x, y) != PromptColour;
    return x == 0 || x == FrameWidth - 1;
  };
}

// The address and join code of a host's "Hosting on ADDRESS, join code CODE".
struct HostLine {
  std::string place, code;
};
std::optional<HostLine> ReadHostLine(const std::string& out) {
  const size_t at = out.find("Hosting on ");
  const size_t comma = out.find(", join code ");
  if (at == std::string::npos || comma == std::string::npos) return std::nullopt;
  return HostLine{out.substr(at + 11, comma - at - 11), out.substr(comma + 12, 6)};
}

// The game-clock time of the log's last event; past any time when it has none.
int64_t LastTime(const std::string& log) {
  const size_t line = log.rfind("{\"t\":");
  if (line == std::string::npos) return INT64_MAX;
  return std::stoll(log.substr(line + 5));
}

// The clips of blasts the log shows.
size_t Blasts(const std::string& log) {
  size_t blasts = 0;
  for (const char* clip : {"bang.sou", "kaboom.sou"}) {
    for (size_t from = log.find(clip); from != std::string::npos; from = log.find(clip, from + 1))
      ++blasts;
  }
  return blasts;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (VirtualDisplay::XvfbPath().empty()) GTEST_SKIP() << "no Xvfb: no X server can be started";
    for (const char* tool : {"xdotool", "import"})
      ASSERT_TRUE(OnPath(tool)) << tool << " is needed (Debian packages xdotool, imagemagick)";
    ASSERT_FALSE(temp_.path().empty());
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
  }

  bool Screenshot(e2e::Picture& shot) {
    const path file = temp_.path() / "shot.png";
    return display_->Run("import -window " + window_ + " png:'" + file.string() +
                         "' 2>/dev/null") == 0 &&
           e2e::ReadPng(file, shot);
  }

  // Takes screenshots until one shows the frame; the difference of the last
  // one when none does before a hang's limit.
  std::string AwaitFrame(const e2e::Picture& frame, const Include& include) {
    std::string difference = "no screenshot";
    e2e::WaitUntil(
        [&] {
          e2e::Picture shot;
          if (Screenshot(shot)) difference = WindowDifference(shot, frame, include);
          return difference.empty();
        },
        e2e::HangMs, 200);
    return difference;
  }

  // The title screen of the game directory as it waits for a key, drawn by
  // the headless runner on a copy of it.
  e2e::Picture TitleOf(const path& game) {
    const std::string name = "title-of-" + game.filename().string();
    const path copy = temp_.path() / name;
    e2e::fs::copy(game, copy, e2e::fs::copy_options::recursive);
    const e2e::HeadlessRun run = e2e::RunHeadless(copy, "snap:title", temp_.path(), name);
    EXPECT_EQ(run.exitCode, 99);
    e2e::Picture title;
    EXPECT_TRUE(e2e::ReadPng(run.frames / "title.png", title));
    return title;
  }
  // The title screen throws away keys typed while it is drawn: once the
  // window shows it whole, it waits for a key.
  void AwaitTitle(const path& game) {
    ASSERT_EQ(AwaitFrame(TitleOf(game), Everywhere), "") << "the title screen";
  }

  void Press(const std::string& keys) {
    ASSERT_EQ(display_->Run("xdotool key --window " + window_ + " " + keys), 0);
  }

  // Esc in the windows in turn until the game ends (Esc leaves the prompt,
  // the read-out, then the title screen, which throws away keys typed while
  // it is drawn); its exit code, -1 when it does not end.
  int EndWithEscape(e2e::ChildProcess& game, const std::vector<std::string>& windows) {
    int code = -1;
    size_t press = 0;
    e2e::WaitUntil(
        [&] {
          window_ = windows[press++ % windows.size()];
          Press("Escape");
          code = game.WaitExit(500);
          return code != -1;
        },
        e2e::HangMs, 0);
    return code;
  }
  int EndWithEscape(e2e::ChildProcess& game) { return EndWithEscape(game, {window_}); }

  // The host's game starts its match only with player 2 there: it says when
  // the guest has joined.
  static bool PlayerTwoJoined(const path& dir) {
    return e2e::WaitUntil([&] {
      return e2e::ReadFile(dir / "host.err").find("player 2 joined") != std::string::npos;
    });
  }

  // What the game's window needs on this display. A sanitized build would
  // end with the leak report's code: the D-Bus library SDL loads keeps its
  // memory to the end.
  std::vector<std::string> WindowEnvironment() const {
    return {"DISPLAY=" + display_->name(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
  }

  // The first window xdotool finds by the search (such as "--pid 123"), once
  // it is mapped; empty when none comes before a hang's limit.
  std::string FindWindow(const std::string& search) {
    const path idFile = temp_.path() / "window-id";
    display_->Run("timeout " + std::to_string(e2e::HangMs / 1000) + " xdotool search --sync " +
                  search + " >'" + idFile.string() + "'");
    const std::string ids = e2e::ReadFile(idFile);
    return ids.substr(0, ids.find('\n'));
  }
  std::string FindGameWindow() { return FindWindow("--name 'FLARNOX 3.0'"); }

  e2e::TempDir temp_;
  std::unique_ptr<VirtualDisplay> display_;
  std::string window_;
};

TEST_F(WindowTest, TheWindowShowsTheHeadlessFramesOfTheTitleAndTheFirstTurn) {
  // The default settings: player 1 a human, who opens against DavuDedE.
  const std::string headlessKeys = "snap:title Enter wait:3000 snap:turn";
  const e2e::HeadlessRun noon =
      e2e::RunHeadless(e2e::CopyGame(temp_.path(), "noon"), headlessKeys, temp_.path(), "noon");
  const e2e::HeadlessRun night = e2e::RunHeadless(e2e::CopyGame(temp_.path(), "night"),
                                                  headlessKeys, temp_.path(), "night", "23:59:30");
  ASSERT_EQ(noon.exitCode, 99);
  ASSERT_EQ(night.exitCode, 99);
  e2e::Picture title, turn, otherTurn;
  ASSERT_TRUE(e2e::ReadPng(noon.frames / "title.png", title));
  ASSERT_TRUE(e2e::ReadPng(noon.frames / "turn.png", turn));
  ASSERT_TRUE(e2e::ReadPng(night.frames / "turn.png", otherTurn));
  const Include fixedParts = FixedPartsOfTheFirstTurn(turn);
  // The window's game draws another field: only what two fields share counts.
  for (int y = 0; y < FrameHeight; ++y) {
    for (int x = 0; x < FrameWidth; ++x) {
      if (fixedParts(x, y)) {
        ASSERT_EQ(turn.IndexAt(x, y), otherTurn.IndexAt(x, y)) << "(" << x << ", " << y << ")";
      }
    }
  }

  const path game = e2e::CopyGame(temp_.path(), "window");
  e2e::ChildProcess flarnox({(e2e::BinaryDir / "flarnox").string()}, game, WindowEnvironment());
  ASSERT_TRUE(flarnox.Started());
  window_ = FindGameWindow();
  ASSERT_FALSE(window_.empty());

  EXPECT_EQ(AwaitFrame(title, Everywhere), "") << "title screen, window as opened";
  // Wider than 4:3, and 350 rows on 600 pixels: bars left and right, and
  // cells of one or two rows.
  ASSERT_EQ(
      display_->Run("xdotool windowmove " + window_ + " 0 0 windowsize " + window_ + " 1000 600"),
      0);
  EXPECT_EQ(AwaitFrame(title, Everywhere), "") << "title screen, 1000 x 600 window";

  Press("Return");
  EXPECT_EQ(AwaitFrame(turn, fixedParts), "") << "first turn";
  EXPECT_EQ(EndWithEscape(flarnox), 0);
}

// A clip player that plays for ten minutes and has started a program of its
// own, each of which writes its process number where the test can find it.
constexpr const char SleepingPlayer[] =
    "#!/bin/sh\n"
    "sleep 600 &\n"
    "echo $! >helper.pid\n"
    "echo $$ >player.pid\n"
    "wait\n";

TEST_F(WindowTest, EndingTheGameDuringAClipEndsTheClipPlayerAndAllItStarted) {
  const struct {
    const char* how;
    int exitCode;
  } ends[] = {{"the window closed", 0}, {"SIGTERM", 128 + SIGTERM}, {"SIGINT", 128 + SIGINT}};
  int run = 0;
  for (const auto& end : ends) {
    SCOPED_TRACE(end.how);
    const path game = e2e::CopyGame(temp_.path(), "clip-" + std::to_string(run++));
    e2e::fs::remove(game / "remac.exe");
    e2e::WriteFile(game / "remac.exe", SleepingPlayer);
    e2e::fs::permissions(game / "remac.exe", e2e::fs::perms(0755));
    e2e::ChildProcess flarnox({(e2e::BinaryDir / "flarnox").string()}, game, WindowEnvironment());
    ASSERT_TRUE(flarnox.Started());
    window_ = FindGameWindow();
    ASSERT_FALSE(window_.empty());

    // The default settings: a human opens with the prompt, and then fires or
    // calls a random strike, either of which plays a clip. Keys typed while
    // the title is drawn are thrown away: they are typed until a clip plays.
    const auto written = [&](const char* file) {
      const std::string text = e2e::ReadFile(game / file);
      return !text.empty() && text.back() == '\n';
    };
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
          Press("Return space q");
          return written("player.pid");
        },
        e2e::HangMs, 500))
        << "no clip was played";
    ASSERT_TRUE(written("helper.pid"));
    const pid_t player = std::stoi(e2e::ReadFile(game / "player.pid"));
    const pid_t helper = std::stoi(e2e::ReadFile(game / "helper.pid"));
    ASSERT_FALSE(e2e::ProcessGone(helper));

    if (end.exitCode == 0) {
      ASSERT_TRUE(e2e::AskWindowToClose(display_->name(), window_));
    } else {
      ASSERT_EQ(kill(flarnox.pid(), end.exitCode - 128), 0);
    }
    EXPECT_EQ(flarnox.WaitExit(e2e::HangMs), end.exitCode);
    // Killed, they are gone as soon as the kernel has ended them; left alone
    // they would play on for minutes.
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ProcessGone(player); }))
        << "the clip player still plays";
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ProcessGone(helper); }))
        << "what the clip player started still runs";
    // A failed check leaves nothing behind for the next case.
    kill(-player, SIGKILL);
  }
}

}  // namespace

namespace {

// A match played by hand in the window against DavuDedE, recorded with its
// event log and last frame, then replayed without a window: the replay is the
// game that was played, to the byte.
TEST_F(WindowTest, AMatchPlayedInTheWindowReplaysHeadlessToTheByte) {
  const path game = e2e::CopyGame(temp_.path(), "window");
  // DavuDedE at its best ends the round soon; with no wind its aim does not
  // miss for long.
  e2e::EditSettings(game, {"2=6", "4=1", "14=0"});
  const path journal = temp_.path() / "match.jnl";
  const path log = temp_.path() / "window.jsonl";
  const path frames = temp_.path() / "window-frames";
  e2e::ChildProcess flarnox({(e2e::BinaryDir / "flarnox").string(), "--record", journal.string(),
                             "--log", log.string(), "--frames", frames.string()},
                            game, WindowEnvironment());
  ASSERT_TRUE(flarnox.Started());
  window_ = FindGameWindow();
  ASSERT_FALSE(window_.empty());
  AwaitTitle(game);

  // The human opens the prompt and fires at once, turn after turn, until the
  // round summary's clip says the match is over (the log is written out at
  // every clip). A whole match: its length is the field's, which the clock
  // draws.
  Press("Return");
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        Press("space Up Up Return");
        return e2e::ReadFile(log).find("game$ove") != std::string::npos;
      },
      5 * e2e::HangMs, 300))
      << "the match did not end";
  ASSERT_EQ(EndWithEscape(flarnox), 0);

  const path replayFrames = temp_.path() / "replay-frames";
  const path replayLog = temp_.path() / "replay.jsonl";
  ASSERT_EQ(e2e::Shell("cd '" + game.string() + "' && '" +
                       (e2e::BinaryDir / "flarnox-headless").string() + "' --replay '" +
                       journal.string() + "' --frames '" + replayFrames.string() + "' --log '" +
                       replayLog.string() + "' >/dev/null"),
            0);
  const std::string windowLog = e2e::ReadFile(log);
  EXPECT_NE(windowLog.find("\"ev\":\"run\""), std::string::npos) << windowLog;
  EXPECT_EQ(e2e::ReadFile(replayLog), windowLog);
  const std::string finalFrame = e2e::ReadFile(frames / "final.png");
  EXPECT_FALSE(finalFrame.empty());
  EXPECT_TRUE(e2e::ReadFile(replayFrames / "final.png") == finalFrame)
      << "the replay's last frame differs from the window's";
}

// A headless run recorded and replayed in the window at its pace: the window
// shows the run's frame where the run held still for 20 s.
TEST_F(WindowTest, AHeadlessRecordingReplaysInTheWindow) {
  const path game = e2e::CopyGame(temp_.path(), "game");
  const path journal = temp_.path() / "run.jnl";
  const path frames = temp_.path() / "run";
  const path runLog = temp_.path() / "run.jsonl";
  const path replayLog = temp_.path() / "replay.jsonl";
  ASSERT_EQ(e2e::Shell("cd '" + game.string() + "' && '" +
                       (e2e::BinaryDir / "flarnox-headless").string() +
                       "' --keys 'Enter Space Up Up Enter Space snap:held wait:20000 Esc Esc Esc "
                       "Esc' --record '" +
                       journal.string() + "' --frames '" + frames.string() + "' --log '" +
                       runLog.string() + "' >/dev/null"),
            0);
  e2e::Picture held;
  ASSERT_TRUE(e2e::ReadPng(frames / "held.png", held));

  e2e::ChildProcess flarnox({(e2e::BinaryDir / "flarnox").string(), "--replay", journal.string(),
                             "--log", replayLog.string()},
                            game, WindowEnvironment());
  ASSERT_TRUE(flarnox.Started());
  window_ = FindGameWindow();
  ASSERT_FALSE(window_.empty());
  EXPECT_EQ(AwaitFrame(held, Everywhere), "") << "the held frame of the recording";
  // Esc leaves a replay at once: its log stops inside the hold, before the
  // recording's end.
  Press("Escape");
  EXPECT_EQ(flarnox.WaitExit(e2e::HangMs), 0);
  EXPECT_LT(LastTime(e2e::ReadFile(replayLog)), LastTime(e2e::ReadFile(runLog)));
}

// Two windows on one display play over the loopback: the host's and the
// guest's, each typed at in turn; the guest's event log is the host's.
TEST_F(WindowTest, TwoWindowsPlayAFewTurnsOverTheLoopback) {
  std::vector<std::string> environment = WindowEnvironment();
  environment.push_back("FLARNOX_NET_TIMEOUT_MS=10000");
  const path dir = temp_.path();
  const auto start = [&](const std::string& name, const std::string& args) {
    const path game = e2e::CopyGame(dir, name);
    const std::string command = "echo $$ >'" + (dir / (name + ".pid")).string() + "'; exec '" +
                                (e2e::BinaryDir / "flarnox").string() + "' " + args + " --log '" +
                                (dir / (name + ".jsonl")).string() + "' >'" +
                                (dir / (name + ".out")).string() + "' 2>'" +
                                (dir / (name + ".err")).string() + "'";
    return std::make_unique<e2e::ChildProcess>(std::vector<std::string>{"/bin/sh", "-c", command},
                                               game, environment);
  };
  const auto windowOf = [&](const std::string& name) {
    std::string pid;
    e2e::WaitUntil([&] {
      pid = e2e::ReadFile(dir / (name + ".pid"));
      return pid.find('\n') != std::string::npos;
    });
    return FindWindow("--pid " + pid.substr(0, pid.find('\n')));
  };

  auto host = start("host", "--host 0");
  const std::string hostWindow = windowOf("host");
  ASSERT_FALSE(hostWindow.empty()) << e2e::ReadFile(dir / "host.err");
  const std::optional<HostLine> hosting = ReadHostLine(e2e::ReadFile(dir / "host.out"));
  ASSERT_TRUE(hosting);
  // Before the guest's window can cover it.
  window_ = hostWindow;
  AwaitTitle(dir / "host");
  auto guest = start("guest", "--join " + hosting->place + " " + hosting->code);
  const std::string guestWindow = windowOf("guest");
  ASSERT_FALSE(guestWindow.empty()) << e2e::ReadFile(dir / "guest.err");
  ASSERT_TRUE(PlayerTwoJoined(dir)) << e2e::ReadFile(dir / "host.err");

  const auto press = [&](const std::string& window, const std::string& keys) {
    window_ = window;
    Press(keys);
  };
  press(hostWindow, "Down Left Left Left Return");
  // Both windows type Space and Enter, whoever's turn it is: each turn takes
  // the keys of its own window and drops the other's. The log is written out
  // at every clip: two blasts are two turns played.
  EXPECT_TRUE(e2e::WaitUntil(
      [&] {
        press(hostWindow, "space Return");
        press(guestWindow, "space Return");
        return Blasts(e2e::ReadFile(dir / "host.jsonl")) >= 2;
      },
      e2e::HangMs, 600))
      << e2e::ReadFile(dir / "host.err");
  EXPECT_EQ(EndWithEscape(*host, {hostWindow, guestWindow}), 0) << e2e::ReadFile(dir / "host.err");
  EXPECT_EQ(guest->WaitExit(e2e::HangMs), 0) << e2e::ReadFile(dir / "guest.err");
  const std::string log = e2e::ReadFile(dir / "host.jsonl");
  EXPECT_EQ(e2e::ReadFile(dir / "guest.jsonl"), log);
  EXPECT_GE(Blasts(log), 2u) << e2e::ReadFile(dir / "host.err");
  EXPECT_NE(e2e::ReadFile(dir / "host.err").find("player 2 joined"), std::string::npos);
}

// A window hosts a scripted guest, which is killed while the game is in the
// middle of something that reads no key: the host notices it when ENet gives
// the guest up and ends the match as on Esc.
class NetWindowTest : public WindowTest {
 protected:
  // Starts the window host and the headless guest; the guest's trace says
  // when the host's game has taken each of its keys.
  void StartPair(const std::string& titleKeys, const std::string& guestKeys) {
    const path dir = temp_.path();
    const path hostGame = e2e::CopyGame(dir, "host");
    const std::string hostCommand = "exec '" + (e2e::BinaryDir / "flarnox").string() +
                                    "' --host 0 --log '" + (dir / "host.jsonl").string() + "' >'" +
                                    (dir / "host.out").string() + "' 2>'" +
                                    (dir / "host.err").string() + "'";
    host_ = std::make_unique<e2e::ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", hostCommand}, hostGame, HostEnvironment());
    window_ = FindGameWindow();
    ASSERT_FALSE(window_.empty());
    const std::optional<HostLine> hosting = ReadHostLine(e2e::ReadFile(dir / "host.out"));
    ASSERT_TRUE(hosting);
    e2e::WriteFile(dir / "guest.keys", guestKeys);
    const std::string guestCommand =
        "echo $$ >'" + (dir / "guest.pid").string() + "'; exec '" +
        (e2e::BinaryDir / "flarnox-headless").string() + "' --dir '" +
        e2e::CopyGame(dir, "guest").string() + "' --join " + hosting->place + " " + hosting->code +
        " --keys @'" + (dir / "guest.keys").string() + "' 2>'" + (dir / "guest.err").string() + "'";
    guest_ = std::make_unique<e2e::ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", guestCommand}, dir,
        std::vector<std::string>{"FLARNOX_TRACE_NET=1", "FLARNOX_NET_TIMEOUT_MS=1500"});
    AwaitTitle(hostGame);
    ASSERT_TRUE(PlayerTwoJoined(dir)) << e2e::ReadFile(dir / "host.err");
    Press(titleKeys);
  }

  std::vector<std::string> HostEnvironment() const {
    std::vector<std::string> environment = WindowEnvironment();
    environment.push_back("FLARNOX_NET_TIMEOUT_MS=1500");
    return environment;
  }

  // Presses Space and Enter in turn in the host's window until the host's
  // game has taken the guest's key number n; then kills the guest.
  bool KillGuestWhenItsKeyIsTaken(int n) {
    const std::string taken = "net: key " + std::to_string(n) + " taken";
    int looks = 0;
    return e2e::WaitUntil([&] {
      if (e2e::ReadFile(temp_.path() / "guest.err").find(taken) == std::string::npos) {
        if (looks++ % 10 == 0) Press(looks % 20 == 1 ? "space" : "Return");
        return false;
      }
      kill(std::stoi(e2e::ReadFile(temp_.path() / "guest.pid")), SIGKILL);
      return true;
    });
  }

  // Once ENet has given the guest up, the host says the match ends.
  bool HostGivesTheGuestUp() const {
    return e2e::WaitUntil([&] {
      return e2e::ReadFile(temp_.path() / "host.err").find("the match ends") != std::string::npos;
    });
  }

  size_t Blasts() const { return ::Blasts(e2e::ReadFile(temp_.path() / "host.jsonl")); }

  std::unique_ptr<e2e::ChildProcess> host_, guest_;
};

TEST_F(NetWindowTest, GuestKilledMidFlightEndsTheMatchAfterTheShot) {
  // Player 2 a human; the guest answers its prompt and fires when asked.
  StartPair("Down Left Left Left Return", "Space Enter Space Enter");
  // Its Enter taken, its shell flies on the host's screen for over a second.
  ASSERT_TRUE(KillGuestWhenItsKeyIsTaken(2)) << e2e::ReadFile(temp_.path() / "guest.err");
  EXPECT_TRUE(HostGivesTheGuestUp()) << e2e::ReadFile(temp_.path() / "host.err");
  EXPECT_EQ(EndWithEscape(*host_), 0) << e2e::ReadFile(temp_.path() / "host.err");
  EXPECT_GE(Blasts(), 1u) << "the shell in flight came down";
}

TEST_F(NetWindowTest, GuestKilledWhileTheComputerThinksEndsItsTurn) {
  // Player 1 DavuDedE at level 1, the slowest to think; player 2 a human,
  // who opens every round against the computer. No sky target: a shell that
  // hit it would bring its return fire's blasts into the count.
  StartPair("Right Down Left Left Left Down Down Down Down Down Left Left Left Return",
            "Space Enter Space Enter");
  ASSERT_TRUE(KillGuestWhenItsKeyIsTaken(2)) << e2e::ReadFile(temp_.path() / "guest.err");
  // The shell lands and DavuDedE's turn begins at its prompt; once ENet has
  // given the guest up, Esc closes the computer's prompt and ends the match
  // in its thinking, unfired (Esc at the prompt alone would not end it).
  EXPECT_TRUE(HostGivesTheGuestUp()) << e2e::ReadFile(temp_.path() / "host.err");
  EXPECT_EQ(EndWithEscape(*host_), 0) << e2e::ReadFile(temp_.path() / "host.err");
  EXPECT_EQ(Blasts(), 1u) << "the guest's shell landed and DavuDedE never fired";
}

// A replay in the window takes its own keys: paused, it jumps by round and
// by turn, back as well as ahead, and rests on the very picture that the
// headless runner stops at for that turn.
TEST_F(WindowTest, AReplaySeeksByRoundAndTurnToTheFramesTheRunnerStopsAt) {
  const path game = e2e::CopyGame(temp_.path());
  const path journal = e2e::SourceDir / "tests" / "golden" / "match.jnl";
  const auto stoppedAt = [&](const std::string& where) {
    const path frames = temp_.path() / ("stop-" + where);
    EXPECT_EQ(
        e2e::Shell("'" + (e2e::BinaryDir / "flarnox-headless").string() + "' --dir '" +
                   game.string() + "' --replay '" + journal.string() + "' --force --stop-at " +
                   where + " --frames '" + frames.string() + "' >/dev/null 2>&1"),
        0);
    e2e::Picture frame;
    EXPECT_TRUE(e2e::ReadPng(frames / "final.png", frame));
    return frame;
  };
  e2e::ChildProcess flarnox({(e2e::BinaryDir / "flarnox").string(), "--replay", journal.string(),
                             "--force", "--speed", "4"},
                            game, WindowEnvironment());
  ASSERT_TRUE(flarnox.Started());
  window_ = FindGameWindow();
  ASSERT_FALSE(window_.empty());
  const path nameFile = temp_.path() / "window-name";
  const auto titleSays = [&](const std::string& text) {
    return e2e::WaitUntil([&] {
      display_->Run("xdotool getwindowname " + window_ + " >'" + nameFile.string() + "'");
      return e2e::ReadFile(nameFile).find(text) != std::string::npos;
    });
  };
  // Wherever the replay stands when paused, Page Up takes it to the start of
  // the round before, and to the first round's start at last.
  Press("space");
  ASSERT_TRUE(titleSays(", paused"));
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        Press("Prior");
        return titleSays(", turn 1, x4, paused") &&
               e2e::ReadFile(nameFile).find("round 1 of 10, turn 1,") != std::string::npos;
      },
      e2e::HangMs, 0));
  for (const char* round : {"round 2 of 10, turn 1,", "round 3 of 10, turn 1,"}) {
    Press("Next");
    ASSERT_TRUE(titleSays(std::string(round) + " x4, paused")) << round;
  }
  for (int turn = 2; turn <= 6; ++turn) {
    Press("Right");
    ASSERT_TRUE(titleSays("round 3 of 10, turn " + std::to_string(turn) + ", x4, paused"));
  }
  // Back: the journal plays again from its start to the turn before.
  Press("Left");
  ASSERT_TRUE(titleSays("round 3 of 10, turn 5, x4, paused"));
  EXPECT_EQ(AwaitFrame(stoppedAt("round:3,turn:5"), Everywhere), "") << "turn 5 after Left";
  Press("Right");
  ASSERT_TRUE(titleSays("round 3 of 10, turn 6, x4, paused"));
  EXPECT_EQ(AwaitFrame(stoppedAt("round:3,turn:6"), Everywhere), "") << "turn 6 after Right";
  Press("Prior");
  ASSERT_TRUE(titleSays("round 2 of 10, turn 1, x4, paused"));
  EXPECT_EQ(AwaitFrame(stoppedAt("round:2"), Everywhere), "") << "round 2 after Page Up";
  Press("Escape");
  EXPECT_EQ(flarnox.WaitExit(e2e::HangMs), 0);
}

}  // namespace
