// The network under a game of two machines: ENet, one reliable ordered
// channel, its own keep-alive and connection timeout. Each packet is one
// message of message.h; a packet that does not decode drops its sender with
// the decoder's reason, and nothing of it is passed on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/limits.h"
#include "net/message.h"

struct _ENetHost;
struct _ENetPeer;

namespace net {

// Exit codes of a game over the network, apart from the game's own, one
// meaning each (docs/NETWORK.md has the table). A guest or a watcher whose
// host's game ends as a game ends (Esc on its title screen, its window
// closed) ends with 0, as the host does.
inline constexpr int NoPeer = 69;      // no game answers at the address; no guest came
inline constexpr int CannotHost = 71;  // the address cannot be listened on; the line says why
inline constexpr int HostGone = 75;    // the host left, was stopped or stopped answering
inline constexpr int Refused = 76;     // the host would not let this game in; the line says why

// How long a peer may stay silent before it counts as gone: FLARNOX_NET_TIMEOUT_MS
// when set (tests make it short), 10 s otherwise.
int PeerTimeoutMs();

// An address as its dotted four numbers.
std::string AddressText(Address address);

struct Event {
  enum Kind { Joined, Received, Left } kind = Joined;
  uint32_t peer = 0;
  Message message;  // Received
  std::string why;  // Left: why the peer is gone
  // Joined: where the peer is, which stays known after it is gone.
  Address address = 0;
  std::string name;
};

class Endpoint {
 public:
  ~Endpoint();
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;

  // Listens on address:port (port 0: any free port) for up to peers peers.
  // Empty, with the reason in fault, when it cannot.
  static std::unique_ptr<Endpoint> Listen(const std::string& address, uint16_t port, size_t peers,
                                          std::string& fault);
  // Connects to host:port, waiting up to PeerTimeoutMs; the host is peer 1.
  static std::unique_ptr<Endpoint> Connect(const std::string& host, uint16_t port,
                                           std::string& fault);

  uint16_t Port() const;
  // Runs the network for up to waitMs (0: only what has come), adding what
  // happened to events. Returns as soon as something happened.
  void Service(int waitMs, std::vector<Event>& events);
  void Send(uint32_t peer, const Message& message);
  // Lets the peer go once what was sent to it has left; nothing more is sent
  // to it or taken from it, and Left comes when it is gone.
  void Release(uint32_t peer);
  // Ends the connection at once, freeing its slot; no Left comes.
  void Drop(uint32_t peer);
  // Sends what is queued now.
  void Flush();
  bool Connected(uint32_t peer) const;
  // Some connection is still open, if only to say goodbye.
  bool AnyConnected() const;
  std::string PeerName(uint32_t peer) const;
  // ENet's mean round trip to the peer, in milliseconds.
  uint32_t RoundTripMs(uint32_t peer) const;

  // Bytes of the messages themselves, each way, over the endpoint's life.
  uint64_t PayloadSent() const { return sent_; }
  uint64_t PayloadReceived() const { return received_; }

 private:
  explicit Endpoint(_ENetHost* host) : host_(host) {}
  void Adopt(_ENetPeer* peer);

  _ENetHost* host_;
  struct Link {
    _ENetPeer* peer = nullptr;
    bool released = false;
  };
  std::unordered_map<uint32_t, Link> peers_;
  uint32_t nextId_ = 1;
  uint64_t sent_ = 0, received_ = 0;
};

}  // namespace net
