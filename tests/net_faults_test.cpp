// The faults a guest, a watcher or a replay meets from outside: stop signals,
// no display, a host that sends a journal no game makes or floods the guest,
// and how each end is told. The hosts here are small ENet peers of the test,
// so that they can do what no real host does.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "journal/journal.h"
#include "net/message.h"
#include "session/start_state.h"

namespace {

using e2e::fs::path;
using Clock = std::chrono::steady_clock;

const std::string Headless = (e2e::BinaryDir / "flarnox-headless").string();
const std::string Window = (e2e::BinaryDir / "flarnox").string();
// Only a hang reaches these.
constexpr int EndMs = 60'000;
constexpr int EventLimitMs = 30'000;

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

// Up to the title screen's first key, which the replay then waits for.
const std::string TitleShown = "d1 n\n";

// A host of the test: it welcomes the first peer that says hello, sends it
// what journal() gives, then serves the connection until stopped or the
// peer leaves. more(), when set, is asked for further journal whenever the
// pieces sent are on their way, as a host streaming its game would.
class TestHost {
 public:
  explicit TestHost(std::string journal) : journal_(std::move(journal)) {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    host_ = enet_host_create(&address, 4, 1, 0, 0);
    ENetAddress bound{};
    if (host_) enet_socket_get_address(host_->socket, &bound);
    port_ = bound.port;
  }
  ~TestHost() {
    Stop();
    if (host_) enet_host_destroy(host_);
    enet_deinitialize();
  }

  uint16_t Port() const { return port_; }
  void Flood(std::function<std::string()> more) { more_ = std::move(more); }
  // After the journal, the connection is closed, as a host that leaves.
  void LeaveAfterJournal() { leave_ = true; }
  void Start() {
    thread_ = std::thread([this] { Serve(); });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  uint64_t Sent() const { return sent_; }

 private:
  void Send(ENetPeer* peer, const net::Message& message) {
    const std::vector<uint8_t> bytes = net::Encode(message);
    enet_peer_send(peer, 0,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    sent_ += bytes.size();
  }
  void SendJournal(ENetPeer* peer, const std::string& text) {
    for (size_t at = 0; at < text.size(); at += net::MaxJournalPiece)
      Send(peer, net::MakeJournal(text.substr(at, net::MaxJournalPiece)));
  }
  void Serve() {
    ENetPeer* guest = nullptr;
    while (!stop_) {
      ENetEvent event;
      if (enet_host_service(host_, &event, 5) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          const auto decoded = net::Decode({event.packet->data, event.packet->dataLength});
          enet_packet_destroy(event.packet);
          if (!guest && decoded.ok && decoded.message.type == net::Type::Hello) {
            guest = event.peer;
            Send(guest, net::MakeWelcome());
            SendJournal(guest, journal_);
            if (leave_) enet_peer_disconnect_later(guest, 0);
          }
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == guest) {
          return;
        }
      }
      // A handful of pieces in flight at a time: the test's own memory stays flat.
      while (guest && more_ && !stop_ && enet_list_size(&guest->outgoingCommands) < 64)
        SendJournal(guest, more_());
      enet_host_flush(host_);
    }
  }

  std::string journal_;
  std::function<std::string()> more_;
  bool leave_ = false;
  ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_ = false;
  std::atomic<uint64_t> sent_ = 0;
};

// The resident memory of a process, in KiB, with the field's name: VmRSS
// now, VmHWM its peak. 0 when it is gone.
long MemoryKiB(pid_t pid, const std::string& field) {
  const std::string status = e2e::ReadFile("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find(field + ":");
  return at == std::string::npos ? 0 : std::stol(status.substr(at + field.size() + 1));
}

class NetFaultTest : public ::testing::Test {
 protected:
  NetFaultTest() : game_(e2e::CopyGame(temp_.path())), tmp_(temp_.path() / "tmp") {
    e2e::fs::create_directory(tmp_);
  }

  // The header of a journal recorded in this game directory.
  std::string Header() const {
    journal::Header header = session::ReadStartState(game_.string());
    header.program = std::string(journal::ProgramVersion());
    header.startMs = 12 * 3600 * 1000;
    return journal::Writer::HeaderText(header);
  }

  // Runs program with args, its output in <name>.out and .err, its temporary
  // directories (a replay's private game directory) in tmp_.
  std::unique_ptr<e2e::ChildProcess> Start(const std::string& name, const std::string& program,
                                           const std::string& args,
                                           std::vector<std::string> env = {}) {
    const path dir = temp_.path();
    const std::string command = "exec " + Quoted(program) + " --dir " + Quoted(game_.string()) +
                                " " + args + " >" + Quoted((dir / (name + ".out")).string()) +
                                " 2>" + Quoted((dir / (name + ".err")).string());
    env.push_back("TMPDIR=" + tmp_.string());
    env.push_back("FLARNOX_NET_TIMEOUT_MS=10000");
    return std::make_unique<e2e::ChildProcess>(std::vector<std::string>{"/bin/sh", "-c", command},
                                               dir, env);
  }
  std::unique_ptr<e2e::ChildProcess> StartGuest(const std::string& name, const std::string& role,
                                                uint16_t port, const std::string& keys = "",
                                                std::vector<std::string> env = {}) {
    e2e::WriteFile(temp_.path() / (name + ".keys"), keys);
    return Start(name, Headless,
                 role + " 127.0.0.1:" + std::to_string(port) + " ABCDEF --keys @" +
                     Quoted((temp_.path() / (name + ".keys")).string()),
                 std::move(env));
  }

  std::string Out(const std::string& name) const {
    return e2e::ReadFile(temp_.path() / (name + ".out"));
  }
  std::string Err(const std::string& name) const {
    return e2e::ReadFile(temp_.path() / (name + ".err"));
  }
  size_t TempEntries() const {
    return static_cast<size_t>(
        std::distance(e2e::fs::directory_iterator(tmp_), e2e::fs::directory_iterator()));
  }
  // Waits until what() holds; false when only a hang would take longer.
  static bool Until(const std::function<bool()>& what) {
    return e2e::WaitUntil(what, EventLimitMs, 5);
  }

  e2e::TempDir temp_;
  path game_;
  path tmp_;
};

TEST_F(NetFaultTest, AStopSignalEndsAGuestAWatcherOrAReplayWithItsCodeAndLeavesNoDirectory) {
  // A replay of many key runs lasts long enough to be stopped in the middle.
  std::string longReplay = Header() + TitleShown;
  for (int i = 0; i < 4000; ++i) longReplay += "k0 k80 *5000\n";
  e2e::WriteFile(temp_.path() / "long.jnl", longReplay);
  const struct {
    const char* role;
    int signal;
  } cases[] = {
      {"--join", SIGTERM}, {"--join", SIGINT},    {"--watch", SIGTERM},
      {"--watch", SIGINT}, {"--replay", SIGTERM}, {"--replay", SIGINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + strsignal(c.signal));
    TestHost host(Header() + TitleShown);
    host.Start();
    const std::string role = c.role;
    auto peer =
        role == "--replay"
            ? Start("peer", Headless, "--replay " + Quoted((temp_.path() / "long.jnl").string()))
            : StartGuest("peer", role, host.Port());
    // Its private game directory is made once the journal's header is read.
    ASSERT_TRUE(Until([&] { return TempEntries() > 0 || e2e::ProcessGone(peer->pid()); }))
        << Err("peer");
    kill(peer->pid(), c.signal);
    EXPECT_EQ(peer->WaitExit(EndMs), 128 + c.signal) << Err("peer");
    EXPECT_EQ(TempEntries(), 0u);
    const std::string err = Err("peer");
    EXPECT_EQ(err.find("journal"), std::string::npos) << err;
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// The window needs a display to show the host's game; without one it says
// so, as the game does, before it takes a seat at the host.
TEST_F(NetFaultTest, JoinOrWatchWithoutADisplayEndsAtOnceAndLeavesTheSeatFree) {
  e2e::WriteFile(temp_.path() / "host.keys", "Esc");
  auto host =
      Start("host", Headless, "--host 0 --keys @" + Quoted((temp_.path() / "host.keys").string()));
  const std::regex hosting("Hosting on 127\\.0\\.0\\.1:([0-9]+), join code ([A-Z0-9]{6})");
  std::smatch match;
  std::string out;
  ASSERT_TRUE(Until([&] { return std::regex_search(out = Out("host"), match, hosting); }))
      << Err("host");
  const std::string place = "127.0.0.1:" + match[1].str() + " " + match[2].str();
  // A name without a value takes the variable away.
  const std::vector<std::string> noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                                           "SDL_VIDEODRIVER"};
  for (const char* role : {"--join", "--watch"}) {
    SCOPED_TRACE(role);
    auto window = Start("window", Window, std::string(role) + " " + place, noDisplay);
    EXPECT_EQ(window->WaitExit(EndMs), 0) << Err("window");
    EXPECT_EQ(Out("window"), "Graphics Set Up Error.\n");
    EXPECT_TRUE(Err("window").starts_with("flarnox: no display: ")) << Err("window");
  }
  EXPECT_EQ(Err("host").find("joined"), std::string::npos) << Err("host");
  // The seat is free: a guest that can show the game plays it.
  auto guest = Start("guest", Headless, "--join " + place + " --keys ''");
  EXPECT_EQ(guest->WaitExit(EndMs), 0) << Err("guest");
  EXPECT_EQ(host->WaitExit(EndMs), 0) << Err("host");
  EXPECT_NE(Err("host").find("player 2 joined from 127.0.0.1:"), std::string::npos) << Err("host");
}

// A run or a wait far beyond any a game makes is a bad journal, told by its
// line, whether it comes from a file or from a host.
TEST_F(NetFaultTest, ARunOrAWaitNoGameMakesIsABadJournalFromAFileOrAHost) {
  const struct {
    const char* line;
    const char* said;
  } cases[] = {
      {"k0 k80 *100000000", "a count '*N' wants N from 2 to 10000 in a run of keys"},
      {"k72 k0 *100000000", "a count '*N' wants N from 2 to 10000 in a run of keys"},
      {"n *100000000", "a count '*N' wants N from 2 to 1000000"},
      {"w600000", "a wait of 600000 ms"},
  };
  const std::string before = Header() + TitleShown;
  const std::string at =
      "line " + std::to_string(std::count(before.begin(), before.end(), '\n') + 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string journal = before + c.line + "\n";
    const std::string said = at + ": " + c.said;
    e2e::WriteFile(temp_.path() / "bad.jnl", journal);
    auto replay =
        Start("replay", Headless, "--replay " + Quoted((temp_.path() / "bad.jnl").string()));
    EXPECT_EQ(replay->WaitExit(EndMs), 80) << Err("replay");
    EXPECT_NE(Err("replay").find("bad.jnl: " + said), std::string::npos) << Err("replay");

    TestHost host(journal);
    host.Start();
    auto guest = StartGuest("guest", "--join", host.Port());
    EXPECT_EQ(guest->WaitExit(EndMs), 80) << Err("guest");
    EXPECT_NE(Err("guest").find("the host's journal: " + said), std::string::npos) << Err("guest");
  }
}

TEST_F(NetFaultTest, AHostFloodingItsGuestEndsItWithABadJournalInBoundedMemory) {
  // Lines a game could take, each far slower to play than to send: the
  // journal waits for the replay, and must not wait without end.
  std::string lines;
  while (lines.size() < net::MaxJournalPiece) lines += "k0 k80 *5000\n";
  TestHost host(Header() + TitleShown);
  host.Flood([&lines] { return lines; });
  host.Start();
  // A sanitizer's quarantine of freed memory is not the guest's to bound.
  auto guest =
      StartGuest("guest", "--join", host.Port(), "", {"ASAN_OPTIONS=quarantine_size_mb=16"});
  // Well above the journal's limit and the program's own needs, well below
  // what a flood without a bound takes on its way.
  constexpr long BoundKiB = 512 * 1024;
  long peak = 0;
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        peak = std::max(peak, MemoryKiB(guest->pid(), "VmRSS"));
        return e2e::ProcessGone(guest->pid()) || peak > BoundKiB;
      },
      300'000, 5));
  host.Stop();
  EXPECT_LE(peak, BoundKiB);
  EXPECT_EQ(guest->WaitExit(EndMs), 80) << Err("guest");
  EXPECT_NE(Err("guest").find("the host's journal is larger than 64 MiB"), std::string::npos)
      << Err("guest");
}

// How the host leaves decides the guest's end, one code for each way.
TEST_F(NetFaultTest, TheGuestsEndTellsHowTheHostLeft) {
  const struct {
    const char* what;
    std::string end;
    int code;
    const char* said;
  } cases[] = {
      {"its window closed", "x0\n", 0, ""},
      {"stopped by a signal", "x143\n", 75,
       "the host left the game (its game ended with code 143)"},
      {"its script ran out", "x99\n", 75, "the host left the game (its game ended with code 99)"},
      {"gone in the middle", "", 75, "the host left the game (left or stopped answering)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* role : {"--join", "--watch"}) {
      SCOPED_TRACE(role);
      TestHost host(Header() + TitleShown + c.end);
      host.LeaveAfterJournal();
      host.Start();
      auto guest = StartGuest("guest", role, host.Port());
      EXPECT_EQ(guest->WaitExit(EndMs), c.code) << Err("guest");
      EXPECT_NE(Err("guest").find(c.said), std::string::npos) << Err("guest");
      EXPECT_EQ(TempEntries(), 0u);
    }
  }
}

TEST_F(NetFaultTest, AHostThatCannotListenSaysWhy) {
  auto first = Start("first", Headless, "--host 0 --keys Esc");
  const std::regex hosting("Hosting on 127\\.0\\.0\\.1:([0-9]+),");
  std::smatch match;
  std::string out;
  ASSERT_TRUE(Until([&] { return std::regex_search(out = Out("first"), match, hosting); }))
      << Err("first");
  auto second = Start("second", Headless, "--host " + match[1].str() + " --keys Esc");
  EXPECT_EQ(second->WaitExit(EndMs), 71);
  EXPECT_EQ(Err("second"), "flarnox-headless: cannot listen on 127.0.0.1:" + match[1].str() +
                               ": the port is in use\n");
}

}  // namespace
