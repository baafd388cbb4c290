// Games over the network between headless runners on the loopback: the
// guest and the watchers see the host's game to the byte, and every way a
// peer can fail or misbehave ends as it should, without a hang.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "journal/journal.h"
#include "net/message.h"
#include "platform/console/console.h"
#include "session/start_state.h"

namespace {

using e2e::fs::path;

const std::string Headless = (e2e::BinaryDir / "flarnox-headless").string();
// A peer that stops answering is given up after this long.
constexpr int PeerTimeoutMs = 1500;
constexpr int EndMs = e2e::HangMs;

// Player 2 a human, one round, no wind: a shell fired straight up comes down
// on its own tank.
const std::string TitleKeys =
    "Down Left Left Left Down Down Left Left "
    "Down Down Down Down Down Down Down Down Down Down Left Left Left Left Left Enter ";
const std::string StraightUp1 = "CtrlLeft CtrlLeft CtrlLeft Enter ";

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

struct Hosting {
  uint16_t port = 0;
  std::string code;
};

class NetGameTest : public ::testing::Test {
 protected:
  NetGameTest() : game_(e2e::CopyGame(temp_.path())) {}

  // Runs flarnox-headless with args, its output in <name>.out and .err and
  // its frames and log under <name>. A guest traces each of its keys the
  // host's game takes.
  std::unique_ptr<e2e::ChildProcess> Start(const std::string& name, const std::string& args,
                                           const std::string& keys, const path& game = {},
                                           const std::string& pidFile = {}) {
    const path dir = temp_.path();
    e2e::WriteFile(dir / (name + ".keys"), keys);
    const std::string command =
        (pidFile.empty() ? "" : "echo $$ >" + Quoted((dir / pidFile).string()) + "; ") + "exec " +
        Quoted(Headless) + " --dir " + Quoted((game.empty() ? game_ : game).string()) + " " + args +
        " --keys @" + Quoted((dir / (name + ".keys")).string()) + " --frames " +
        Quoted((dir / name).string()) + " --log " + Quoted((dir / (name + ".jsonl")).string()) +
        " >" + Quoted((dir / (name + ".out")).string()) + " 2>" +
        Quoted((dir / (name + ".err")).string());
    return std::make_unique<e2e::ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", command}, dir,
        std::vector<std::string>{"FLARNOX_NET_TIMEOUT_MS=" + std::to_string(PeerTimeoutMs),
                                 "FLARNOX_TRACE_NET=1"});
  }

  // Starts the host and waits for its port and join code.
  std::unique_ptr<e2e::ChildProcess> StartHost(const std::string& keys, Hosting& hosting,
                                               const std::string& pidFile = {}) {
    auto host = Start("host", "--host 0", keys, {}, pidFile);
    const std::regex line("Hosting on 127\\.0\\.0\\.1:([0-9]+), join code ([A-Z0-9]{6})");
    const bool printed = e2e::WaitUntil([&] {
      std::smatch match;
      const std::string out = Out("host");
      if (!std::regex_search(out, match, line)) return false;
      hosting.port = static_cast<uint16_t>(std::stoi(match[1]));
      hosting.code = match[2];
      return true;
    });
    if (!printed) ADD_FAILURE() << "the host printed no join code: " << Out("host") << Err("host");
    return host;
  }

  std::string Place(const Hosting& hosting) const {
    return "127.0.0.1:" + std::to_string(hosting.port);
  }
  std::string Out(const std::string& name) const {
    return e2e::ReadFile(temp_.path() / (name + ".out"));
  }
  std::string Err(const std::string& name) const {
    return e2e::ReadFile(temp_.path() / (name + ".err"));
  }
  // Waits until the host's game has taken the guest's first key: its Space
  // at its prompt, so the guest's turn is on.
  bool GuestsTurnIsOn() const {
    return e2e::WaitUntil(
        [&] { return Err("guest").find("net: key 1 taken") != std::string::npos; });
  }
  std::string Log(const std::string& name) const {
    return e2e::ReadFile(temp_.path() / (name + ".jsonl"));
  }
  std::string Frame(const std::string& name, const std::string& frame = "final") const {
    return e2e::ReadFile(temp_.path() / name / (frame + ".png"));
  }
  // The last frame is the title screen: colour 7 in the title's grey, not
  // the match's light grey.
  bool ShowsTitle(const std::string& name) const {
    e2e::Picture picture;
    if (!e2e::ReadPng(temp_.path() / name / "final.png", picture)) return false;
    const e2e::Rgb8 corner = picture.ColourAt(0, 0);
    return picture.IndexAt(0, 0) == 7 && corner.red > 120 && corner.red < 160;
  }

  e2e::TempDir temp_;
  path game_;
};

// A client that speaks ENet but not necessarily the game's messages.
class RawPeer {
 public:
  explicit RawPeer(uint16_t port) {
    enet_initialize();
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    peer_ = enet_host_connect(host_, &address, 1, 0);
    ENetEvent event;
    connected_ =
        enet_host_service(host_, &event, e2e::HangMs) > 0 && event.type == ENET_EVENT_TYPE_CONNECT;
  }
  ~RawPeer() {
    enet_host_destroy(host_);
    enet_deinitialize();
  }
  bool Connected() const { return connected_; }
  // Sent together with what is queued before it, in one datagram.
  void Queue(const std::vector<uint8_t>& bytes) {
    enet_peer_send(peer_, 0,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }
  void Send(const std::vector<uint8_t>& bytes) {
    enet_peer_send(peer_, 0,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  // Serves the connection until the host drops it or ms pass; true when dropped.
  bool DroppedWithin(int ms, std::vector<net::Message>* received = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    ENetEvent event;
    while (std::chrono::steady_clock::now() < deadline) {
      if (enet_host_service(host_, &event, 20) <= 0) continue;
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) return true;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        const auto decoded = net::Decode({event.packet->data, event.packet->dataLength});
        if (received && decoded.ok) received->push_back(decoded.message);
        enet_packet_destroy(event.packet);
      }
    }
    return false;
  }

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
};

std::vector<uint8_t> Bytes(std::initializer_list<int> values, size_t padding = 0) {
  std::vector<uint8_t> bytes;
  for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
  bytes.resize(bytes.size() + padding, 'x');
  return bytes;
}

net::Hello HelloFor(const path& game, const std::string& code) {
  net::Hello hello;
  hello.role = net::Role::Player;
  hello.code = code;
  hello.program = journal::ProgramBuild();
  for (const auto& mark : session::ReadStartState(game.string()).files)
    hello.files.push_back({mark.name, mark.present, mark.bytes, mark.sha256});
  return hello;
}

TEST_F(NetGameTest, GuestAndWatcherSeeTheHostsWholeMatchToTheByte) {
  Hosting hosting;
  // Player 1 opens at this clock and fires straight up; player 2 answers
  // its prompt after the blast; the summary wants Esc, then the title.
  auto host = StartHost(TitleKeys + "Space " + StraightUp1 + "snap:summary Esc Esc", hosting);
  auto watcher = Start("watcher", "--watch " + Place(hosting) + " " + hosting.code, "");
  // The guest's own settings differ (seven rounds a match): the host's are
  // in play, and the guest's file is never written.
  const path guestGame = e2e::CopyGame(temp_.path(), "guestgame");
  std::string settings = e2e::ReadFile(guestGame / "flarnox3.dat");
  const size_t rounds = settings.find("1 99 3");
  ASSERT_NE(rounds, std::string::npos);
  settings[rounds + 5] = '7';
  e2e::WriteFile(guestGame / "flarnox3.dat", settings);
  auto guest = Start("guest", "--join " + Place(hosting) + " " + hosting.code, "Space", guestGame);

  EXPECT_EQ(host->WaitExit(EndMs), 0) << Err("host");
  EXPECT_EQ(guest->WaitExit(EndMs), 0) << Err("guest");
  EXPECT_EQ(watcher->WaitExit(EndMs), 0) << Err("watcher");
  EXPECT_EQ(e2e::ReadFile(guestGame / "flarnox3.dat"), settings);

  const std::string log = Log("host");
  ASSERT_NE(log.find("\"program\":\"remac.exe\""), std::string::npos);
  EXPECT_EQ(Log("guest"), log);
  EXPECT_EQ(Log("watcher"), log);
  EXPECT_EQ(Frame("guest"), Frame("host"));
  EXPECT_EQ(Frame("watcher"), Frame("host"));
  EXPECT_NE(Err("host").find("player 2 joined"), std::string::npos);
  EXPECT_EQ(Err("host").find("dropped"), std::string::npos) << Err("host");

  // Player 2 scored: player 1's tank was hit by its own shell, and the
  // summary was reached with the guest's Space at player 2's prompt.
  const std::string applause = "\"line\":\"-S3 -@ applause.sou\"";
  EXPECT_NE(log.find(applause), std::string::npos);
}

// What the host types after player 1's first shot ends the match and the
// program whether the guest is found gone before, in or after player 1's
// next turn: Esc at the prompt, in the read-out, on the title screen.
const std::string HostAfterFirstShot = "Space Enter Esc Esc Esc";

TEST_F(NetGameTest, GuestLeavingInItsTurnEndsTheMatchAsEsc) {
  Hosting hosting;
  auto host = StartHost(TitleKeys + HostAfterFirstShot, hosting);
  // Its "z" beeps, and at the beep's wait its script is used up: it leaves
  // while the host waits for it.
  auto guest = Start("guest", "--join " + Place(hosting) + " " + hosting.code, "Space z");
  EXPECT_EQ(guest->WaitExit(EndMs), 99) << Err("guest");
  EXPECT_EQ(host->WaitExit(EndMs), 0) << Err("host");
  const std::string err = Err("host");
  EXPECT_NE(err.find("player 2 at 127.0.0.1:"), std::string::npos) << err;
  EXPECT_NE(err.find("the match ends"), std::string::npos) << err;
  EXPECT_TRUE(ShowsTitle("host"));
}

int ReadPid(const path& file) {
  int pid = -1;
  e2e::WaitUntil([&] {
    const std::string text = e2e::ReadFile(file);
    if (!text.empty() && text.back() == '\n') pid = std::stoi(text);
    return pid != -1;
  });
  return pid;
}

std::string LongTurn() {
  // Refused keys, each beep a wait at which the host waits for the guest.
  std::string keys = "Space";
  for (int i = 0; i < 2000; ++i) keys += " z";
  return keys;
}

TEST_F(NetGameTest, GuestKilledMidTurnTimesOutAndTheMatchEnds) {
  Hosting hosting;
  auto host = StartHost(TitleKeys + HostAfterFirstShot, hosting);
  auto guest =
      Start("guest", "--join " + Place(hosting) + " " + hosting.code, LongTurn(), {}, "guest.pid");
  const int pid = ReadPid(temp_.path() / "guest.pid");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(GuestsTurnIsOn()) << Err("guest") << Err("host");
  kill(pid, SIGKILL);
  EXPECT_EQ(host->WaitExit(EndMs), 0) << Err("host");
  EXPECT_NE(Err("host").find("the match ends"), std::string::npos) << Err("host");
  EXPECT_TRUE(ShowsTitle("host"));
}

TEST_F(NetGameTest, GuestGoneBeforeTheMatchEndsItAtOnce) {
  Hosting hosting;
  // Player 1 the computer, player 2 a human who is not there: the match
  // ends as on Esc at the first key it asks for, the computer's thinking
  // included.
  auto host = StartHost("Right " + TitleKeys + "Esc", hosting);
  {
    RawPeer peer(hosting.port);
    ASSERT_TRUE(peer.Connected());
    peer.Send(net::Encode(net::MakeHello(HelloFor(game_, hosting.code))));
  }
  EXPECT_EQ(host->WaitExit(EndMs), 0) << Err("host");
  EXPECT_NE(Err("host").find("the match ends"), std::string::npos) << Err("host");
  EXPECT_TRUE(ShowsTitle("host"));
}

TEST_F(NetGameTest, HostKilledEndsTheGuestWith75) {
  Hosting hosting;
  auto host = StartHost(TitleKeys + HostAfterFirstShot, hosting, "host.pid");
  auto guest = Start("guest", "--join " + Place(hosting) + " " + hosting.code, LongTurn());
  const int pid = ReadPid(temp_.path() / "host.pid");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(GuestsTurnIsOn()) << Err("guest") << Err("host");
  kill(pid, SIGKILL);
  EXPECT_EQ(guest->WaitExit(EndMs), 75) << Err("guest");
  EXPECT_NE(Err("guest").find("the host left the game"), std::string::npos) << Err("guest");
}

TEST_F(NetGameTest, GuestRefusedForItsCodeOrItsFiles) {
  Hosting hosting;
  auto host = StartHost("Esc", hosting);
  const std::string wrong = hosting.code == "AAAAAA" ? "BBBBBB" : "AAAAAA";
  auto stranger = Start("stranger", "--join " + Place(hosting) + " " + wrong, "");
  EXPECT_EQ(stranger->WaitExit(EndMs), 76);
  EXPECT_NE(Err("stranger").find("the host refused: wrong join code"), std::string::npos)
      << Err("stranger");

  const path other = e2e::CopyGame(temp_.path(), "other");
  std::string picture = e2e::ReadFile(other / "flarnox.tk1");
  picture[100] = static_cast<char>(picture[100] ^ 1);
  e2e::WriteFile(other / "flarnox.tk1", picture);
  auto otherFiles =
      Start("otherfiles", "--watch " + Place(hosting) + " " + hosting.code, "", other);
  EXPECT_EQ(otherFiles->WaitExit(EndMs), 76);
  EXPECT_NE(Err("otherfiles").find("other picture or clip files: flarnox.tk1"), std::string::npos)
      << Err("otherfiles");

  auto guest = Start("guest", "--join " + Place(hosting) + " " + hosting.code, "");
  EXPECT_EQ(host->WaitExit(EndMs), 0) << Err("host");
  EXPECT_EQ(guest->WaitExit(EndMs), 0) << Err("guest");
  EXPECT_NE(Err("host").find("wrong join code"), std::string::npos);
}

TEST_F(NetGameTest, NoGameToJoinIsSaidAtOnce) {
  auto guest = Start("guest", "--join 127.0.0.1:1 ABCDEF", "");
  EXPECT_EQ(guest->WaitExit(EndMs), 69);
  EXPECT_NE(Err("guest").find("no game answers"), std::string::npos) << Err("guest");
}

TEST_F(NetGameTest, MalformedMessagesDropTheirSenderAndNeverReachTheGame) {
  Hosting hosting;
  auto host = StartHost("Esc", hosting);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* said;
  };
  const std::vector<Case> cases{
      {"garbage", Bytes({0xde, 0xad, 0xbe, 0xef, 0, 0, 0, 1, 2}), "protocol version 222"},
      {"truncated", Bytes({1, 4, 0, 0, 0, 100}, 10), "announcing 100 bytes but carrying 10"},
      {"oversized", Bytes({1, 4, 0, 1, 0, 0}, 65536), "more than 16384"},
      {"too short", Bytes({1, 5}), "shorter than its header"},
      {"a key before the hello", net::Encode(net::MakeKey('x', 0)), "spoke before its hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawPeer peer(hosting.port);
    ASSERT_TRUE(peer.Connected());
    peer.Send(c.bytes);
    EXPECT_TRUE(peer.DroppedWithin(EndMs));
  }
  {
    SCOPED_TRACE("another build");
    RawPeer peer(hosting.port);
    ASSERT_TRUE(peer.Connected());
    net::Hello hello = HelloFor(game_, hosting.code);
    // The same version, built from other sources.
    hello.program = std::string(journal::ProgramVersion()) + "+0123456789abcdef";
    peer.Send(net::Encode(net::MakeHello(hello)));
    std::vector<net::Message> received;
    EXPECT_TRUE(peer.DroppedWithin(EndMs, &received));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, "another build of the game");
  }
  {
    SCOPED_TRACE("a sound guest");
    RawPeer peer(hosting.port);
    ASSERT_TRUE(peer.Connected());
    peer.Send(net::Encode(net::MakeHello(HelloFor(game_, hosting.code))));
    std::vector<net::Message> received;
    EXPECT_TRUE(peer.DroppedWithin(EndMs, &received));
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].type, net::Type::Welcome);
  }
  // The game went on untouched: the first guest to join lets the host type
  // its Esc on the title screen.
  EXPECT_EQ(host->WaitExit(EndMs), 0) << Err("host");
  const std::string err = Err("host");
  for (const Case& c : cases) EXPECT_NE(err.find(c.said), std::string::npos) << c.what << err;
  EXPECT_NE(err.find("refused 127.0.0.1:"), std::string::npos) << err;
  const std::string log = Log("host");
  EXPECT_NE(log.find("\"ev\":\"exit\",\"code\":0"), std::string::npos) << log;
}

TEST_F(NetGameTest, KeysOutOfTurnAreDroppedAndCounted) {
  Hosting hosting;
  auto host = StartHost("Esc", hosting);
  RawPeer peer(hosting.port);
  ASSERT_TRUE(peer.Connected());
  // Player 2's Enter on the title screen, which is the host's, comes with
  // the hello, before the host types its first key.
  peer.Queue(net::Encode(net::MakeHello(HelloFor(game_, hosting.code))));
  peer.Send(net::Encode(net::MakeKey(Key::Enter, 0)));
  EXPECT_TRUE(peer.DroppedWithin(EndMs));
  EXPECT_EQ(host->WaitExit(EndMs), 0) << Err("host");
  EXPECT_NE(Err("host").find("dropped: 0 of player 1, 1 of player 2"), std::string::npos)
      << Err("host");
}

TEST_F(NetGameTest, GuestThatStopsAnsweringTimesOutAndTheMatchEnds) {
  Hosting hosting;
  auto host = StartHost(TitleKeys + "Space Enter Esc", hosting);
  RawPeer peer(hosting.port);
  ASSERT_TRUE(peer.Connected());
  peer.Send(net::Encode(net::MakeHello(HelloFor(game_, hosting.code))));
  // Answers nothing: player 2's turn waits for it until ENet gives it up.
  EXPECT_EQ(host->WaitExit(EndMs), 0) << Err("host");
  EXPECT_NE(Err("host").find("the match ends"), std::string::npos) << Err("host");
  EXPECT_TRUE(ShowsTitle("host"));
}

}  // namespace
