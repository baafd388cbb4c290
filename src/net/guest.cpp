#include "net/guest.h"

#include <cstdio>
#include <cstdlib>

#include "platform/pacing/pacing.h"
#include "platform/signals/stop_signals.h"

namespace net {

namespace {

constexpr int PollMs = 5;
constexpr int64_t ServiceEveryUs = 1'000;
constexpr size_t MoreBytes = 1 << 18;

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
    if (StopSignalCaught() != 0) {
      link->Close();
      EndOnStopSignal();
    }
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
        code = Refused;
        return nullptr;
      }
      if (message.type == Type::Welcome) welcomed = true;
      // What came with the welcome is kept for the replay.
      if (welcomed && message.type == Type::Journal) link->Keep(message.text);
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
    Keep(event.message.text);
  }
}

void GuestLink::Keep(const std::string& piece) {
  // The journal's limit holds for the stream as it comes, before the replay
  // reads it: what a host sends beyond it is no journal, however long the
  // replay takes to reach it.
  journalBytes_ += piece.size();
  if (journalBytes_ > journal::MaxJournalBytes) {
    std::fprintf(stderr, "%s: the host's journal is larger than %zu MiB\n",
                 setup_.programName.c_str(), journal::MaxJournalBytes >> 20);
    Close();
    machine_.Exit(JournalBad);
    std::exit(JournalBad);
  }
  pieces_.push_back(piece);
}

bool GuestLink::More(std::string& text) {
  for (;;) {
    if (!endpoint_) return false;
    if (!pieces_.empty()) {
      // A handful at a time, so that the replay's reader never holds a
      // second copy of all that waits.
      while (!pieces_.empty() && text.size() < MoreBytes) {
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

int GuestLink::EndedOutside(int code) {
  hostEnded_ = true;
  // The host's window closed ends the game as Esc on its title screen does.
  if (code == 0) return 0;
  std::fprintf(stderr, "%s: the host left the game (its game ended with code %d)\n",
               setup_.programName.c_str(), code);
  return HostGone;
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
    : ForwardingBackend(game),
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
    const uint8_t ch = KeyBufferNext();
    const uint8_t scan = ch == 0 ? KeyBufferNext() : 0;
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
  return inner_.KeyWaiting();
}

uint8_t GuestBackend::NextKey() {
  owner_.Update();
  SendTyped();
  if (Asked()) Answer(-1);
  const uint8_t key = inner_.NextKey();
  Taken(key);
  return key;
}

void GuestBackend::Wait(int ms) {
  if (Asked()) Answer(ms);
  inner_.Wait(ms);
  SendTyped();
}

void GuestBackend::Pace(int64_t microseconds) {
  inner_.Pace(microseconds);
  const int64_t now = WallMicros();
  if (now - lastServiceUs_ < ServiceEveryUs) return;
  lastServiceUs_ = now;
  SendTyped();
  link_.Service(0);
}

void GuestBackend::Exit(int code) {
  if (!exiting_) {
    exiting_ = true;
    std::fprintf(stderr, "%s: sent %llu bytes, received %llu bytes, round trip %u ms\n",
                 link_.ProgramName().c_str(), static_cast<unsigned long long>(link_.BytesSent()),
                 static_cast<unsigned long long>(link_.BytesReceived()), link_.RoundTripMs());
    // The game's own end (Esc on its title screen) is the host's too: its
    // replay reads on to the host's. Every other end (a stop signal, a window
    // closed, a script used up while the guest was to type, the host's game
    // ended from outside it) ends the guest alone, wherever the host's game
    // is, as does an end that comes while the replay reads on.
    if (textShown_ && !typing_ && StopSignalEnding() == 0 && !link_.HostEnded()) inner_.Exit(code);
  }
  link_.Close();
  machine_.Exit(code);
  // Backends end the program in Exit; this only tells the compiler.
  std::exit(code);
}

}  // namespace net
