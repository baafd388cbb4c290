#include "net/guest.h"

#include <cstdio>
#include <cstdlib>

#include "platform/pacing/pacing.h"

namespace net {

namespace {

constexpr int PollMs = 5;
constexpr int64_t ServiceEveryUs = 1'000;

}  // namespace

std::unique_ptr<GuestLink> GuestLink::Connect(Backend& machine, GuestSetup setup,
                                              std::string& fault, int& code) {
  auto endpoint = Endpoint::Connect(setup.place.host, setup.place.port, fault);
  if (!endpoint) {
    code = NoPeer;
    return nullptr;
  }
  constexpr uint32_t Host = 1;
  endpoint->Send(Host, MakeHello(setup.hello));
  endpoint->Flush();
  std::unique_ptr<GuestLink> link(new GuestLink(machine, std::move(setup), std::move(endpoint)));
  const int64_t deadline = WallMicros() + int64_t{PeerTimeoutMs()} * 1000;
  std::vector<Event> events;
  while (WallMicros() < deadline) {
    link->endpoint_->Service(PollMs, events);
    bool welcomed = false;
    for (const Event& event : events) {
      if (event.kind == Event::Left) {
        // A host that ends at once still sends its journal first.
        if (welcomed) {
          link->goneWhy_ = event.why;
          break;
        }
        fault = "the host closed the connection: " + event.why;
        code = HostGone;
        return nullptr;
      }
      if (event.kind != Event::Received) continue;
      const Message& message = event.message;
      if (message.type == Type::Refuse) {
        fault = "the host refused: " + message.text;
        code = message.text == GameFullReason ? GameFull : Refused;
        return nullptr;
      }
      if (message.type == Type::Welcome) welcomed = true;
      // What came with the welcome is kept for the replay.
      if (welcomed && message.type == Type::Journal) link->pieces_.push_back(message.text);
    }
    if (welcomed) return link;
    events.clear();
  }
  fault = "the host did not answer in time";
  code = HostGone;
  return nullptr;
}

void GuestLink::HostLeft(const std::string& why) {
  std::fprintf(stderr, "%s: the host left the game (%s)\n", setup_.programName.c_str(),
               why.c_str());
  machine_.Exit(HostGone);
  // Backends end the program in Exit; this only tells the compiler.
  std::exit(HostGone);
}

void GuestLink::Service(int waitMs) {
  if (!endpoint_) return;
  std::vector<Event> events;
  endpoint_->Service(waitMs, events);
  for (const Event& event : events) {
    if (event.kind == Event::Left && goneWhy_.empty()) goneWhy_ = event.why;
    if (event.kind != Event::Received || !goneWhy_.empty()) continue;
    if (event.message.type != Type::Journal) {
      goneWhy_ = "it sent a message out of place";
      continue;
    }
    pieces_.push_back(event.message.text);
  }
}

bool GuestLink::More(std::string& text) {
  for (;;) {
    if (!endpoint_) return false;
    if (!pieces_.empty()) {
      while (!pieces_.empty()) {
        text += pieces_.front();
        pieces_.pop_front();
      }
      return true;
    }
    // What the host sent before it went is played first: it may be the end.
    if (!goneWhy_.empty()) HostLeft(goneWhy_);
    // The window stays alive and its keys go out while the host plays on.
    machine_.Look();
    if (guest_) guest_->SendTyped();
    Service(PollMs);
  }
}

void GuestLink::Close() {
  if (endpoint_) endpoint_->Flush();
  endpoint_.reset();
}

void GuestLink::SendKey(uint8_t ch, uint8_t scan) {
  if (!endpoint_) return;
  endpoint_->Send(1, MakeKey(ch, scan));
  endpoint_->Flush();
}

void GuestLink::SendPass() {
  if (!endpoint_) return;
  endpoint_->Send(1, MakePass());
  endpoint_->Flush();
}

GuestBackend::GuestBackend(Backend& game, Backend& machine, GuestLink& link, ScriptedKeys* keys,
                           bool watcher)
    : game_(game),
      machine_(machine),
      link_(link),
      keys_(keys),
      watcher_(watcher),
      trace_(std::getenv("FLARNOX_TRACE_NET") != nullptr) {
  link_.Attach(this);
}

bool GuestBackend::Asked() const {
  return keys_ && !watcher_ && owner_.Owner() == Side::Guest && sent_ == taken_ && !halfTaken_;
}

void GuestBackend::Answer(int waitMs) {
  typing_ = true;
  if (waitMs < 0) {
    keys_->AtKeyWait();
  } else {
    keys_->AtWait(waitMs);
  }
  typing_ = false;
  SendBuffered();
  link_.SendPass();
}

void GuestBackend::SendBuffered() {
  while (BufferedKeys() > 0) {
    const uint8_t ch = Backend::NextKey();
    const uint8_t scan = ch == 0 ? Backend::NextKey() : 0;
    if (watcher_) continue;
    link_.SendKey(ch, scan);
    ++sent_;
    if (trace_)
      std::fprintf(stderr, "net: key %lld sent at %lld us\n", static_cast<long long>(sent_),
                   static_cast<long long>(WallMicros()));
  }
}

void GuestBackend::SendTyped() {
  if (keys_) return;
  SendBuffered();
}

void GuestBackend::Taken(uint8_t key) {
  if (owner_.Owner() != Side::Guest) return;
  if (key == 0 && !halfTaken_) {
    halfTaken_ = true;
    return;
  }
  halfTaken_ = false;
  // Only this guest's keys count in its turns; a stray one cannot make it
  // wait for a key it never sent.
  if (taken_ < sent_) ++taken_;
  if (trace_)
    std::fprintf(stderr, "net: key %lld taken at %lld us\n", static_cast<long long>(taken_),
                 static_cast<long long>(WallMicros()));
}

bool GuestBackend::KeyWaiting() {
  owner_.Update();
  SendTyped();
  return game_.KeyWaiting();
}

uint8_t GuestBackend::NextKey() {
  owner_.Update();
  SendTyped();
  if (Asked()) Answer(-1);
  const uint8_t key = game_.NextKey();
  Taken(key);
  return key;
}

void GuestBackend::Wait(int ms) {
  if (Asked()) Answer(ms);
  game_.Wait(ms);
  SendTyped();
}

void GuestBackend::Pace(int64_t microseconds) {
  game_.Pace(microseconds);
  const int64_t now = WallMicros();
  if (now - lastServiceUs_ < ServiceEveryUs) return;
  lastServiceUs_ = now;
  SendTyped();
  link_.Service(0);
}

void GuestBackend::Exit(int code) {
  std::fprintf(stderr, "%s: sent %llu bytes, received %llu bytes, round trip %u ms\n",
               link_.ProgramName().c_str(), static_cast<unsigned long long>(link_.BytesSent()),
               static_cast<unsigned long long>(link_.BytesReceived()), link_.RoundTripMs());
  // A script used up while the guest was to type, or a window closed, ends
  // the guest alone, wherever the host's game is.
  if (typing_ || !textShown_) {
    link_.Close();
    machine_.Exit(code);
    std::exit(code);
  }
  game_.Exit(code);
  // Backends end the program in Exit; this only tells the compiler.
  std::exit(code);
}

}  // namespace net
