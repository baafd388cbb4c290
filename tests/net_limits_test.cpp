// The host's limits under crowds of hostile connections on the loopback:
// idle connections and watchers never take player 2's seat, join-code
// guesses are slowed and then refused by address, and the host's memory
// and standard error stay flat however many connections come and go.
//
// The crowds are ENet clients inside the test, each bound to an address of
// its own in 127.0.0.0/8, so the host tells them apart as it would tell
// machines apart; player 2 and the host are the real headless programs.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "journal/journal.h"
#include "net/limits.h"
#include "net/message.h"
#include "net/transport.h"
#include "session/start_state.h"

namespace {

using e2e::fs::path;
using Clock = std::chrono::steady_clock;

const std::string Headless = (e2e::BinaryDir / "flarnox-headless").string();
// Limits that only a hang reaches.
constexpr int EndMs = 60'000;
constexpr int HangLimitMs = 40'000;

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

net::Hello HelloFor(const path& game, net::Role role, const std::string& code,
                    const std::string& program) {
  net::Hello hello;
  hello.role = role;
  hello.code = code;
  hello.program = program;
  for (const auto& mark : session::ReadStartState(game.string()).files)
    hello.files.push_back({mark.name, mark.present, mark.bytes, mark.sha256});
  return hello;
}

// What each connection of a crowd does once it is connected.
enum class Manner {
  Idle,     // nothing, ever
  Watch,    // says a watcher's hello with the right code
  Guess,    // says a player's hello with a wrong code and another version
  Garbage,  // sends a message that does not decode
  Hangup,   // goes at once
};

// A crowd of connections from one address. It keeps up to `inFlight`
// connections that the host has not answered yet (no welcome, no refusal,
// not dropped), and opens a new one whenever one ends, until it has made
// `budget` of them (0: no end).
class Crowd {
 public:
  struct Refusal {
    std::string reason;
    Clock::time_point at;
  };

  Crowd(uint16_t port, const std::string& from, Manner manner, net::Message hello, size_t inFlight,
        size_t budget = 0)
      : manner_(manner), hello_(std::move(hello)), inFlight_(inFlight), budget_(budget) {
    enet_initialize();
    ENetAddress bind{};
    enet_address_set_host_ip(&bind, from.c_str());
    // Room for every connection it keeps, and for some on their way out.
    host_ = enet_host_create(&bind, std::max(inFlight, budget) + 8, 1, 0, 0);
    enet_address_set_host_ip(&server_, "127.0.0.1");
    server_.port = port;
  }
  ~Crowd() {
    if (host_) enet_host_destroy(host_);
    enet_deinitialize();
  }
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  bool Ready() const { return host_ != nullptr; }
  // Makes no new connections past those made so far, or budget more.
  void StopAfter(size_t more) { budget_ = made_ + more; }

  // Runs the connections for about ms.
  void Pump(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    do {
      Open();
      ENetEvent event;
      while (enet_host_service(host_, &event, 1) > 0) Handle(event);
    } while (Clock::now() < until);
  }

  // Sends the message on every connection the host has taken.
  void Say(const net::Message& message) {
    for (auto& [peer, state] : peers_)
      if (peer->state == ENET_PEER_STATE_CONNECTED) Send(peer, net::Encode(message));
  }

  size_t Made() const { return made_; }
  size_t Connects() const { return connects_; }
  // Connections ended by the host (or by its answer to a goodbye).
  size_t Drops() const { return drops_; }
  size_t Welcomes() const { return welcomes_; }
  size_t Live() const { return peers_.size(); }
  const std::vector<Refusal>& Refusals() const { return refusals_; }
  Clock::time_point FirstHello() const { return firstHello_; }

 private:
  struct Peer {
    bool answered = false;
  };

  size_t Unanswered() const {
    return static_cast<size_t>(std::count_if(
        peers_.begin(), peers_.end(), [](const auto& entry) { return !entry.second.answered; }));
  }

  void Open() {
    while (Unanswered() < inFlight_ && (budget_ == 0 || made_ < budget_)) {
      ENetPeer* peer = enet_host_connect(host_, &server_, 1, 0);
      if (!peer) return;
      peers_[peer] = {};
      ++made_;
    }
  }

  void Send(ENetPeer* peer, const std::vector<uint8_t>& bytes) {
    enet_peer_send(peer, 0,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }

  void Handle(const ENetEvent& event) {
    const auto found = peers_.find(event.peer);
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        ++connects_;
        if (manner_ == Manner::Watch || manner_ == Manner::Guess) {
          if (firstHello_ == Clock::time_point{}) firstHello_ = Clock::now();
          Send(event.peer, net::Encode(hello_));
        } else if (manner_ == Manner::Garbage) {
          Send(event.peer, {0xde, 0xad, 0xbe, 0xef});
        } else if (manner_ == Manner::Hangup) {
          enet_peer_disconnect_now(event.peer, 0);
          peers_.erase(event.peer);
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        const auto decoded = net::Decode({event.packet->data, event.packet->dataLength});
        enet_packet_destroy(event.packet);
        if (!decoded.ok || found == peers_.end()) break;
        if (decoded.message.type == net::Type::Welcome) {
          ++welcomes_;
          found->second.answered = true;
        }
        if (decoded.message.type == net::Type::Refuse) {
          refusals_.push_back({decoded.message.text, Clock::now()});
          found->second.answered = true;
        }
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT:
        if (found == peers_.end()) break;
        ++drops_;
        peers_.erase(found);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }

  Manner manner_;
  net::Message hello_;
  size_t inFlight_, budget_;
  ENetHost* host_ = nullptr;
  ENetAddress server_{};
  std::map<ENetPeer*, Peer> peers_;
  size_t made_ = 0, connects_ = 0, drops_ = 0, welcomes_ = 0;
  std::vector<Refusal> refusals_;
  Clock::time_point firstHello_{};
};

using Crowds = std::vector<std::unique_ptr<Crowd>>;

class NetLimitsTest : public ::testing::Test {
 protected:
  NetLimitsTest() : game_(e2e::CopyGame(temp_.path())) {}

  // flarnox-headless with args, its output in <name>.out and .err.
  std::unique_ptr<e2e::ChildProcess> Start(const std::string& name, const std::string& args,
                                           const std::string& keys,
                                           std::vector<std::string> env = {}) {
    const path dir = temp_.path();
    // What an earlier program of this name said is not this one's.
    e2e::fs::remove(dir / (name + ".out"));
    e2e::fs::remove(dir / (name + ".err"));
    e2e::WriteFile(dir / (name + ".keys"), keys);
    const std::string command =
        "exec " + Quoted(Headless) + " --dir " + Quoted(game_.string()) + " " + args + " --keys @" +
        Quoted((dir / (name + ".keys")).string()) + " >" +
        Quoted((dir / (name + ".out")).string()) + " 2>" + Quoted((dir / (name + ".err")).string());
    env.push_back("FLARNOX_NET_TIMEOUT_MS=" + std::to_string(timeoutMs_));
    return std::make_unique<e2e::ChildProcess>(std::vector<std::string>{"/bin/sh", "-c", command},
                                               dir, env);
  }

  // A scripted host that waits for player 2 and then types Esc on its title
  // screen; waits for its port and join code.
  std::unique_ptr<e2e::ChildProcess> StartHost(std::vector<std::string> env = {}) {
    auto host = Start("host", "--host 0", "Esc", std::move(env));
    const std::regex line("Hosting on 127\\.0\\.0\\.1:([0-9]+), join code ([A-Z0-9]{6})");
    const bool hosting = e2e::WaitUntil(
        [&] {
          std::smatch match;
          const std::string out = Out("host");
          if (!std::regex_search(out, match, line)) return false;
          port_ = static_cast<uint16_t>(std::stoi(match[1]));
          code_ = match[2];
          return true;
        },
        HangLimitMs, 10);
    if (!hosting) ADD_FAILURE() << "the host printed no join code: " << Err("host");
    return host;
  }

  std::string Place() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Out(const std::string& name) const {
    return e2e::ReadFile(temp_.path() / (name + ".out"));
  }
  std::string Err(const std::string& name) const {
    return e2e::ReadFile(temp_.path() / (name + ".err"));
  }
  net::Message Hello(net::Role role, const std::string& code, const std::string& program) const {
    return net::MakeHello(HelloFor(game_, role, code, program));
  }
  std::string WrongCode() const { return code_ == "AAAAAA" ? "BBBBBB" : "AAAAAA"; }

  // Runs the crowds until done says so; false when only a hang would
  // have taken this long.
  static bool PumpUntil(Crowds& crowds, const std::function<bool()>& done) {
    return e2e::WaitUntil(
        [&] {
          if (done()) return true;
          for (auto& crowd : crowds) crowd->Pump(2);
          return false;
        },
        HangLimitMs, 0);
  }
  // Runs the crowds until the program ends; its exit code, -1 on a hang.
  static int PumpUntilExit(Crowds& crowds, e2e::ChildProcess& child) {
    if (!PumpUntil(crowds, [&] { return e2e::ProcessGone(child.pid()); })) return -1;
    return child.WaitExit(EndMs);
  }

  e2e::TempDir temp_;
  path game_;
  int timeoutMs_ = 5000;
  uint16_t port_ = 0;
  std::string code_;
};

size_t Lines(const std::string& text, const std::string& holding) {
  size_t count = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.substr(start, end - start).find(holding) != std::string::npos) ++count;
    start = end + 1;
  }
  return count;
}

long RssKb(pid_t pid) {
  const std::string status = e2e::ReadFile("/proc/" + std::to_string(pid) + "/status");
  std::smatch match;
  if (!std::regex_search(status, match, std::regex("VmRSS:\\s+([0-9]+) kB"))) return -1;
  return std::stol(match[1]);
}

constexpr net::Address Guesser = 0x0200007f;  // 127.0.0.2
constexpr net::Address Friend = 0x0300007f;

TEST(NetCallers, EachWrongCodeWaitsLongerAndTheFifthRefusesTheAddressForAMinute) {
  net::Callers callers;
  int64_t now = 1'000'000;
  const int64_t waits[] = {250'000, 500'000, 1'000'000, 2'000'000};
  for (int strike = 1; strike < net::WrongCodesBeforeRefusal; ++strike) {
    SCOPED_TRACE(strike);
    EXPECT_LE(callers.NextTryUs(Guesser), now);
    EXPECT_EQ(callers.WrongCode(Guesser, now), strike);
    EXPECT_EQ(callers.NextTryUs(Guesser), now + waits[strike - 1]);
    EXPECT_FALSE(callers.Refused(Guesser, now));
    now = callers.NextTryUs(Guesser);
  }
  EXPECT_EQ(callers.WrongCode(Guesser, now), net::WrongCodesBeforeRefusal);
  EXPECT_TRUE(callers.Refused(Guesser, now));
  EXPECT_TRUE(callers.Refused(Guesser, now + net::RefusalUs - 1));
  EXPECT_FALSE(callers.Refused(Friend, now));
  EXPECT_EQ(callers.NextTryUs(Friend), 0);
  // When the refusal is over the address is forgotten, and starts again.
  EXPECT_TRUE(callers.Tidy(now + net::RefusalUs).empty());
  EXPECT_EQ(callers.Size(), 0u);
  EXPECT_FALSE(callers.Refused(Guesser, now + net::RefusalUs));
  EXPECT_EQ(callers.WrongCode(Guesser, now + net::RefusalUs), 1);
}

TEST(NetCallers, TheRightCodeForgivesAndSlowGuessesAreForgotten) {
  net::Callers callers;
  EXPECT_EQ(callers.WrongCode(Guesser, 0), 1);
  EXPECT_EQ(callers.WrongCode(Guesser, 300'000), 2);
  callers.RightCode(Guesser);
  EXPECT_EQ(callers.WrongCode(Guesser, 900'000), 1);
  // One wrong code a minute never adds up to a refusal.
  int64_t now = 900'000;
  for (int i = 0; i < 2 * net::WrongCodesBeforeRefusal; ++i) {
    now += net::MinuteUs;
    callers.Tidy(now);
    EXPECT_EQ(callers.WrongCode(Guesser, now), 1);
  }
}

TEST(NetCallers, AFewLinesAnAddressAMinuteAndOneForTheRest) {
  net::Callers callers;
  int said = 0;
  for (int i = 0; i < 50; ++i) said += callers.MaySay(Guesser, i) ? 1 : 0;
  callers.Unsaid(Guesser, 50);
  EXPECT_EQ(said, net::LinesPerAddress);
  EXPECT_TRUE(callers.MaySay(Friend, 0));
  EXPECT_TRUE(callers.Tidy(net::MinuteUs - 1).empty());
  const auto untold = callers.Tidy(net::MinuteUs);
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].address, Guesser);
  EXPECT_EQ(untold[0].lines, 50u - net::LinesPerAddress + 1);
  // A new minute, a new allowance; then the quiet addresses are forgotten.
  EXPECT_TRUE(callers.MaySay(Guesser, net::MinuteUs));
  EXPECT_TRUE(callers.Tidy(3 * net::MinuteUs).empty());
  EXPECT_EQ(callers.Size(), 0u);
}

TEST(NetCallers, TheTableStaysBoundedAndWhatItDropsIsStillTold) {
  net::Callers callers;
  // The first address makes noise first, so it is the one that makes room.
  for (int i = 0; i <= net::LinesPerAddress; ++i) callers.MaySay(1, 0);
  for (net::Address address = 2; address < 5 * net::MostCallers; ++address) {
    callers.WrongCode(address, 1000);
    ASSERT_LE(callers.Size(), net::MostCallers);
  }
  const auto untold = callers.Tidy(1001);
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].address, 1u);
  EXPECT_EQ(untold[0].lines, 1u);
}

TEST_F(NetLimitsTest, IdleConnectionsNeverKeepPlayer2Out) {
  struct Case {
    const char* what;
    std::vector<std::string> addresses;
    size_t each;
  };
  std::vector<std::string> forty;
  for (int i = 2; i < 42; ++i) forty.push_back("127.0.0." + std::to_string(i));
  // The first two are more than the host has slots.
  const std::vector<Case> cases{
      {"two hundred from player 2's own address", {"127.0.0.1"}, 200},
      {"four from each of forty addresses", forty, 4},
      // Dropped only for saying no hello in time.
      {"three that stay below every limit", {"127.0.0.50"}, 3},
  };
  // ENet's own time-out far off: only the host's hello limit drops them.
  timeoutMs_ = 30'000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto host = StartHost();
    Crowds crowds;
    for (const std::string& from : c.addresses) {
      crowds.push_back(std::make_unique<Crowd>(port_, from, Manner::Idle, net::Message{}, c.each));
      ASSERT_TRUE(crowds.back()->Ready()) << from;
    }
    // Each address has had an idle connection dropped, and opens another
    // as soon as one goes.
    ASSERT_TRUE(PumpUntil(crowds, [&] {
      return std::all_of(crowds.begin(), crowds.end(),
                         [](auto& crowd) { return crowd->Drops() > 0; });
    })) << Err("host");
    auto guest = Start("guest", "--join " + Place() + " " + code_, "");
    EXPECT_EQ(PumpUntilExit(crowds, *guest), 0) << Err("guest");
    EXPECT_EQ(host->WaitExit(EndMs), 0) << Err("host");
    EXPECT_NE(Err("host").find("player 2 joined from 127.0.0.1:"), std::string::npos)
        << Err("host");
  }
}

TEST_F(NetLimitsTest, AFloodFromOneAddressNeverPushesOutAnotherAddressesSlowHello) {
  auto host = StartHost();
  Crowds crowds;
  crowds.push_back(std::make_unique<Crowd>(port_, "127.0.0.2", Manner::Idle, net::Message{}, 100));
  crowds.push_back(std::make_unique<Crowd>(port_, "127.0.0.3", Manner::Idle, net::Message{}, 1, 1));
  Crowd& flood = *crowds[0];
  Crowd& slow = *crowds[1];
  ASSERT_TRUE(flood.Ready() && slow.Ready());
  ASSERT_TRUE(PumpUntil(crowds, [&] { return slow.Connects() == 1; })) << Err("host");
  // Far more connections than may wait come and go before the slow one
  // says its hello.
  const size_t before = flood.Connects();
  ASSERT_TRUE(PumpUntil(crowds, [&] { return flood.Connects() > before + 4 * net::MostWaiting; }))
      << Err("host");
  slow.Say(Hello(net::Role::Watcher, code_, journal::ProgramBuild()));
  ASSERT_TRUE(PumpUntil(crowds, [&] { return slow.Welcomes() + slow.Drops() > 0; })) << Err("host");
  EXPECT_EQ(slow.Welcomes(), 1u) << Err("host");
  EXPECT_EQ(slow.Drops(), 0u);
}

TEST_F(NetLimitsTest, WatchersFillTheirOwnSeatsAndTheNextIsToldTheGameIsFull) {
  auto host = StartHost();
  Crowds crowds;
  // Four at a time, as a room of friends joining at once would.
  crowds.push_back(std::make_unique<Crowd>(
      port_, "127.0.0.1", Manner::Watch, Hello(net::Role::Watcher, code_, journal::ProgramBuild()),
      4, net::MostWatchers));
  ASSERT_TRUE(crowds.back()->Ready());
  ASSERT_TRUE(PumpUntil(crowds, [&] { return crowds[0]->Welcomes() == net::MostWatchers; }))
      << crowds[0]->Welcomes() << " watchers let in\n"
      << Err("host");

  auto late = Start("late", "--watch " + Place() + " " + code_, "");
  EXPECT_EQ(PumpUntilExit(crowds, *late), net::Refused) << Err("late");
  EXPECT_NE(Err("late").find("the host refused: the game is full"), std::string::npos)
      << Err("late");

  auto guest = Start("guest", "--join " + Place() + " " + code_, "");
  EXPECT_EQ(PumpUntilExit(crowds, *guest), 0) << Err("guest");
  EXPECT_EQ(host->WaitExit(EndMs), 0) << Err("host");
  EXPECT_EQ(crowds[0]->Welcomes(), net::MostWatchers);
  EXPECT_NE(Err("host").find("player 2 joined"), std::string::npos) << Err("host");
}

TEST_F(NetLimitsTest, CodeGuessesAreSlowedThenRefusedByAddressAndLearnNothing) {
  auto host = StartHost();
  constexpr size_t Tries = 12;
  Crowds crowds;
  // Four guesses at a time from one address: they wait for one another.
  crowds.push_back(std::make_unique<Crowd>(port_, "127.0.0.2", Manner::Guess,
                                           Hello(net::Role::Player, WrongCode(), "0.0"), 4, Tries));
  ASSERT_TRUE(crowds.back()->Ready());
  Crowd& guesser = *crowds[0];
  ASSERT_TRUE(PumpUntil(crowds, [&] { return guesser.Made() == Tries && guesser.Live() == 0; }))
      << Err("host");

  const auto& refusals = guesser.Refusals();
  size_t wrong = 0;
  for (const auto& refusal : refusals) {
    // The code is checked first: a stranger learns nothing of the host's version.
    EXPECT_EQ(refusal.reason.find(journal::ProgramVersion()), std::string::npos) << refusal.reason;
    if (refusal.reason == "wrong join code") ++wrong;
  }
  ASSERT_EQ(wrong, net::WrongCodesBeforeRefusal) << Err("host");
  // Each wrong code made the next wait longer: 250 ms, then 500, 1000, 2000.
  std::chrono::microseconds waited{0};
  for (int strike = 1; strike < net::WrongCodesBeforeRefusal; ++strike)
    waited += std::chrono::microseconds(net::WrongCodeDelayUs(strike));
  EXPECT_GE(refusals[wrong - 1].at - guesser.FirstHello(), waited);
  // The rest were refused without their code being looked at.
  for (size_t i = wrong; i < refusals.size(); ++i)
    EXPECT_EQ(refusals[i].reason, net::TooManyGuessesReason) << i;

  const std::string err = Err("host");
  EXPECT_NE(err.find("refused 127.0.0.2 for 60 s: 5 wrong join codes"), std::string::npos) << err;
  // One line for the first wrong code, one for the refusal, and at most one
  // for the rest when a minute has passed.
  EXPECT_LE(Lines(err, "127.0.0.2"), 3u) << err;

  // Another address with the code is let in while that one is refused.
  auto guest = Start("guest", "--join " + Place() + " " + code_, "");
  EXPECT_EQ(PumpUntilExit(crowds, *guest), 0) << Err("guest");
  EXPECT_EQ(host->WaitExit(EndMs), 0) << Err("host");
}

TEST_F(NetLimitsTest, HostMemoryAndItsLinesStayFlatOverManyConnections) {
  // Freed memory is given back at once under AddressSanitizer too, so that
  // what stays is what the host keeps.
  const char* asan = std::getenv("ASAN_OPTIONS");
  timeoutMs_ = 20'000;
  auto host = StartHost({"ASAN_OPTIONS=" + std::string(asan ? asan : "") + (asan ? ":" : "") +
                         "quarantine_size_mb=0"});
  Crowds crowds;
  for (int i = 0; i < 4; ++i) {
    crowds.push_back(std::make_unique<Crowd>(port_, "127.0.0." + std::to_string(2 + i),
                                             i % 2 ? Manner::Garbage : Manner::Hangup,
                                             net::Message{}, 4, 1));
    ASSERT_TRUE(crowds.back()->Ready());
  }
  const auto runBatch = [&](size_t each) {
    const size_t made = crowds[0]->Made() + each;
    for (auto& crowd : crowds) crowd->StopAfter(each);
    return PumpUntil(crowds, [&] {
      return std::all_of(crowds.begin(), crowds.end(),
                         [&](auto& crowd) { return crowd->Made() == made && crowd->Live() == 0; });
    });
  };
  constexpr size_t WarmUp = 500, Many = 6000;
  const auto counts = [&] {
    std::string text;
    for (auto& crowd : crowds)
      text += std::to_string(crowd->Made()) + " made, " + std::to_string(crowd->Live()) +
              " live, " + std::to_string(crowd->Connects()) + " connected, " +
              std::to_string(crowd->Drops()) + " dropped\n";
    return text;
  };
  ASSERT_TRUE(runBatch(WarmUp)) << counts() << Err("host");
  const long before = RssKb(host->pid());
  const auto started = Clock::now();
  ASSERT_TRUE(runBatch(Many)) << counts() << Err("host");
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const long after = RssKb(host->pid());
  ASSERT_GT(before, 0);
  ASSERT_GT(after, 0);
  std::printf("host memory %ld kB before, %ld kB after %zu more connections in %.1f s\n", before,
              after, 4 * Many, seconds);
  // What stays of a connection is gone with it: the host's memory moves by a
  // few kilobytes, where 76 bytes kept of each would add well over a megabyte.
  EXPECT_LT(after - before, 512) << before << " kB before, " << after << " kB after";
  const std::string err = Err("host");
  EXPECT_LT(Lines(err, ""), 40u) << err.substr(0, 2000);
}

}  // namespace
