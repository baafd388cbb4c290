/*
 * Runs ENet connections and carries one Message per packet over them. Listen and Connect make an
 * Endpoint; Adopt gives a connected peer an id and keeps it in ENet's own peer record, so callers
 * deal in ids alone. Service turns ENet's events into the caller's, decoding packets on the way.
 * The map peers_ decides what an id may still do: an id missing from it is gone, and one marked
 * released only waits for its disconnect. Sends are queued until Service or Flush runs.
 */
#include "net/transport.h"

#include <enet/enet.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace net {

namespace {

constexpr int DefaultTimeoutMs = 10'000;
constexpr size_t Channels = 1;
// Larger packets than any message are still taken in, so that the decoder
// can name them; ENet refuses anything past this.
constexpr size_t LargestPacket = 1 << 20;

// The static is set up once, so ENet starts on the first call, and a failed start is remembered,
// not tried again.
bool EnetReady() {
  static const bool ready = [] {
    if (enet_initialize() != 0) return false;
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ready;
}

// The id is stored in the pointer itself, not behind it, so there is nothing to free.
uint32_t IdOf(const ENetPeer* peer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(peer->data));
}

void Prepare(ENetHost* host) {
  host->maximumPacketSize = LargestPacket;
  host->maximumWaitingData = 4 * LargestPacket;
}

bool Resolve(const std::string& name, uint16_t port, ENetAddress& address, std::string& fault) {
  address.port = port;
  if (enet_address_set_host(&address, name.c_str()) != 0) {
    fault = "cannot find the address " + name;
    return false;
  }
  return true;
}

// Why a port cannot be listened on, as a player can act on it.
std::string ListenFault(int error) {
  switch (error) {
    case EADDRINUSE:
      return "the port is in use";
    case EADDRNOTAVAIL:
      return "the address is not one of this machine's";
    case EACCES:
      return "a port below 1024 is not the game's to take";
    // Listen clears errno beforehand, so 0 means no call set it.
    case 0:
      return "the network gives no reason";
    default:
      return std::strerror(error);
  }
}

// The reference holds only until the next event is added, which may move the vector's storage.
Event& Happened(std::vector<Event>& events, Event::Kind kind, uint32_t peer) {
  Event& event = events.emplace_back();
  event.kind = kind;
  event.peer = peer;
  return event;
}

}  // namespace

int PeerTimeoutMs() {
  const char* text = std::getenv("FLARNOX_NET_TIMEOUT_MS");
  if (!text) return DefaultTimeoutMs;
  int ms = 0;
  const std::string_view digits(text);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
  // The whole text must be a number from 100 to 600000: "5000" is taken, while "5s", "50" and an
  // empty text give the default.
  if (error != std::errc{} || end != digits.data() + digits.size() || ms < 100 || ms > 600'000)
    return DefaultTimeoutMs;
  return ms;
}

std::string AddressText(Address address) {
  ENetAddress whole{};
  whole.host = address;
  char ip[64] = "?";
  enet_address_get_host_ip(&whole, ip, sizeof ip);
  return ip;
}

Endpoint::~Endpoint() {
  // Says goodbye while the host still exists; enet_host_destroy then frees the peers the links
  // point to.
  for (auto& [id, link] : peers_) enet_peer_disconnect_now(link.peer, 0);
  enet_host_flush(host_);
  enet_host_destroy(host_);
}

std::unique_ptr<Endpoint> Endpoint::Listen(const std::string& address, uint16_t port, size_t peers,
                                           std::string& fault) {
  if (!EnetReady()) {
    fault = "the network cannot be started";
    return nullptr;
  }
  ENetAddress where{};
  if (!Resolve(address, port, where, fault)) return nullptr;
  errno = 0;
  ENetHost* host = enet_host_create(&where, peers, Channels, 0, 0);
  if (!host) {
    fault = "cannot listen on " + address + ":" + std::to_string(port) + ": " + ListenFault(errno);
    return nullptr;
  }
  Prepare(host);
  return std::unique_ptr<Endpoint>(new Endpoint(host));
}

std::unique_ptr<Endpoint> Endpoint::Connect(const std::string& host, uint16_t port,
                                            std::string& fault) {
  if (!EnetReady()) {
    fault = "the network cannot be started";
    return nullptr;
  }
  ENetAddress where{};
  if (!Resolve(host, port, where, fault)) return nullptr;
  ENetHost* client = enet_host_create(nullptr, 1, Channels, 0, 0);
  if (!client) {
    fault = "the network cannot be started";
    return nullptr;
  }
  Prepare(client);
  // From here the endpoint owns client, so the early returns below destroy it too.
  std::unique_ptr<Endpoint> endpoint(new Endpoint(client));
  ENetPeer* peer = enet_host_connect(client, &where, Channels, 0);
  if (!peer) {
    fault = "cannot connect to " + host + ":" + std::to_string(port);
    return nullptr;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(PeerTimeoutMs());
  ENetEvent event;
  while (std::chrono::steady_clock::now() < deadline) {
    if (enet_host_service(client, &event, 50) <= 0) continue;
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      endpoint->Adopt(event.peer);
      return endpoint;
    }
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
  }
  // peers_ is still empty here, so the destructor has no one to say goodbye to and the attempt is
  // dropped by hand.
  enet_peer_reset(peer);
  fault = "no game answers at " + host + ":" + std::to_string(port);
  return nullptr;
}

void Endpoint::Adopt(ENetPeer* peer) {
  // ENet reuses its peer slots, so a fresh number keeps an old id from naming a newcomer.
  const uint32_t id = nextId_++;
  peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
  const auto timeout = static_cast<enet_uint32>(PeerTimeoutMs());
  // Equal bounds make the timeout the same however long the round trip is; the 0 keeps ENet's
  // default limit.
  enet_peer_timeout(peer, 0, timeout, timeout);
  // At least four ping intervals fit into the timeout: 10000 ms keeps ENet's own interval of 500
  // ms, while a timeout of 400 ms pings every 100 ms.
  enet_peer_ping_interval(peer, std::min<enet_uint32>(ENET_PEER_PING_INTERVAL, timeout / 4));
  peers_[id] = {peer, false};
}

uint16_t Endpoint::Port() const {
  ENetAddress bound{};
  if (enet_socket_get_address(host_->socket, &bound) != 0) return host_->address.port;
  return bound.port;
}

void Endpoint::Service(int waitMs, std::vector<Event>& events) {
  ENetEvent event;
  auto wait = static_cast<enet_uint32>(waitMs > 0 ? waitMs : 0);
  while (enet_host_service(host_, &event, wait) > 0) {
    // Only the first event is waited for; the rest of the loop drains what has already come.
    wait = 0;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        Adopt(event.peer);
        Event& joined = Happened(events, Event::Joined, IdOf(event.peer));
        joined.address = event.peer->address.host;
        joined.name = PeerName(joined.peer);
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const uint32_t id = IdOf(event.peer);
        // Counted before decoding, so bytes of refused messages and of released peers are
        // included.
        received_ += event.packet->dataLength;
        Decoded decoded = Decode({event.packet->data, event.packet->dataLength});
        enet_packet_destroy(event.packet);
        const auto found = peers_.find(id);
        if (found == peers_.end() || found->second.released) break;
        if (decoded.ok) {
          Happened(events, Event::Received, id).message = std::move(decoded.message);
        } else {
          // enet_peer_disconnect_now raises no disconnect event on this side, so Left is added by
          // hand.
          enet_peer_disconnect_now(event.peer, 0);
          peers_.erase(id);
          Happened(events, Event::Left, id).why = "sent " + decoded.fault;
        }
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const uint32_t id = IdOf(event.peer);
        const auto found = peers_.find(id);
        // A peer dropped here for a bad message has been reported already.
        if (found == peers_.end()) break;
        const bool released = found->second.released;
        peers_.erase(found);
        // ENet gives no reason; a peer that said goodbye sends 0, one that
        // timed out nothing at all, which ENet also reports as 0.
        Happened(events, Event::Left, id).why = released ? "let go" : "left or stopped answering";
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
}

void Endpoint::Send(uint32_t peer, const Message& message) {
  const auto found = peers_.find(peer);
  if (found == peers_.end() || found->second.released) return;
  const std::vector<uint8_t> bytes = Encode(message);
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (!packet) return;
  // ENet owns the packet once it is queued; on failure it is still ours to destroy.
  if (enet_peer_send(found->second.peer, 0, packet) != 0) {
    enet_packet_destroy(packet);
    return;
  }
  sent_ += bytes.size();
}

void Endpoint::Release(uint32_t peer) {
  const auto found = peers_.find(peer);
  if (found == peers_.end() || found->second.released) return;
  // The entry stays in the map so that Service can still report Left, as "let go".
  found->second.released = true;
  enet_peer_disconnect_later(found->second.peer, 0);
}

void Endpoint::Drop(uint32_t peer) {
  const auto found = peers_.find(peer);
  if (found == peers_.end()) return;
  enet_peer_disconnect_now(found->second.peer, 0);
  peers_.erase(found);
}

// False from Release on, while AnyConnected may still count the peer as its last packets go out.
bool Endpoint::Connected(uint32_t peer) const {
  const auto found = peers_.find(peer);
  return found != peers_.end() && !found->second.released;
}

bool Endpoint::AnyConnected() const {
  return host_->connectedPeers > 0;
}

void Endpoint::Flush() {
  enet_host_flush(host_);
}

uint32_t Endpoint::RoundTripMs(uint32_t peer) const {
  const auto found = peers_.find(peer);
  return found == peers_.end() ? 0 : found->second.peer->roundTripTime;
}

std::string Endpoint::PeerName(uint32_t peer) const {
  // After Left or Drop the id is unknown and the name falls back to "a peer", so a caller that
  // needs it later must keep the one from Joined.
  const auto found = peers_.find(peer);
  if (found == peers_.end()) return "a peer";
  char ip[64] = "?";
  const ENetAddress& address = found->second.peer->address;
  enet_address_get_host_ip(&address, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(address.port);
}

}  // namespace net
