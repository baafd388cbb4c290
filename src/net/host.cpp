#include "net/host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/game_state.h"
#include "journal/journal.h"
#include "platform/console/console.h"
#include "platform/pacing/pacing.h"
#include "session/start_state.h"

namespace net {

namespace {

// ENet's slots: the seats, the connections that wait, and room to spare for
// those that arrive together before the limits are held again.
constexpr size_t Slots = 128;
static_assert(Slots >= 2 * (1 + MostWatchers + MostWaiting) - 2);
// How often what has run out is looked at.
constexpr int64_t TidyEveryUs = 100'000;
// While peers wait for the journal, it goes out at least this often.
constexpr int64_t FlushEveryUs = 20'000;
constexpr int64_t ServiceEveryUs = 1'000;
constexpr int PollMs = 5;

}  // namespace

std::unique_ptr<HostBackend> HostBackend::Open(Backend& machine, HostSetup setup,
                                               std::string& fault) {
  auto endpoint = Endpoint::Listen(setup.place.host, setup.place.port, Slots, fault);
  if (!endpoint) return nullptr;
  return std::unique_ptr<HostBackend>(
      new HostBackend(machine, std::move(setup), std::move(endpoint)));
}

HostBackend::HostBackend(Backend& machine, HostSetup setup, std::unique_ptr<Endpoint> endpoint)
    : ForwardingBackend(machine),
      setup_(std::move(setup)),
      endpoint_(std::move(endpoint)),
      helloLimitUs_(int64_t{std::min(HelloMs, PeerTimeoutMs())} * 1000) {
  SetKeyRoute(this);
}

HostBackend::~HostBackend() {
  SetKeyRoute(nullptr);
}

void HostBackend::Say(const std::string& line) const {
  std::fprintf(stderr, "%s: %s\n", setup_.programName.c_str(), line.c_str());
}

void HostBackend::Service(int waitMs) {
  std::vector<Event> events;
  endpoint_->Service(waitMs, events);
  for (const Event& event : events) Handle(event);
  const int64_t now = WallMicros();
  lastServiceUs_ = now;
  Tidy(now);
}

void HostBackend::Tidy(int64_t now) {
  std::vector<uint32_t> silent, due, refused;
  for (auto& [peer, visitor] : visitors_) {
    if (visitor.state == Visitor::Greeting && now >= visitor.arrivedUs + helloLimitUs_) {
      silent.push_back(peer);
    } else if (visitor.state == Visitor::Held) {
      if (callers_.Refused(visitor.address, now)) {
        refused.push_back(peer);
      } else if (callers_.NextTryUs(visitor.address) <= now) {
        due.push_back(peer);
      }
    }
  }
  for (uint32_t peer : silent) Drop(peer, "it said no hello in time");
  for (uint32_t peer : refused) Refuse(peer, TooManyGuessesReason, true);
  // One hello of an address at a time: a wrong code puts off the next.
  for (uint32_t peer : due) {
    const auto found = visitors_.find(peer);
    if (found == visitors_.end() || found->second.state != Visitor::Held) continue;
    if (callers_.NextTryUs(found->second.address) > now) continue;
    Greet(peer, Hello(found->second.hello));
  }
  // Connections that wait beyond the limits make room, the oldest that said
  // least first, so that a crowd of them never keeps out one that speaks.
  std::map<Address, size_t> waiting;
  size_t waitingAll = 0;
  for (const auto& [peer, visitor] : visitors_) {
    if (visitor.state == Visitor::Admitted) continue;
    ++waiting[visitor.address];
    ++waitingAll;
  }
  for (auto& [address, count] : waiting) {
    for (; count > MostWaitingPerAddress; --count, --waitingAll) {
      const uint32_t oldest = Oldest(address, false);
      if (oldest == 0) break;
      Drop(oldest, "too many connections from its address wait");
    }
  }
  for (; waitingAll > MostWaiting; --waitingAll) {
    const uint32_t oldest = Oldest(0, true);
    if (oldest == 0) break;
    Drop(oldest, "too many connections wait");
  }
  if (now - lastTidyUs_ < TidyEveryUs) return;
  lastTidyUs_ = now;
  for (const Callers::Untold& unsaid : callers_.Tidy(now)) {
    Say(std::to_string(unsaid.lines) + " more connections from " + AddressText(unsaid.address) +
        " were dropped or refused in the last minute");
  }
}

uint32_t HostBackend::Oldest(Address address, bool anyAddress) const {
  for (const Visitor::State state : {Visitor::Greeting, Visitor::Held, Visitor::Leaving}) {
    for (const auto& [peer, visitor] : visitors_) {
      if (visitor.state == state && (anyAddress || visitor.address == address)) return peer;
    }
  }
  return 0;
}

void HostBackend::SayOf(const Visitor& visitor, const std::string& line) {
  if (callers_.MaySay(visitor.address, WallMicros())) Say(line);
}

void HostBackend::ServiceNow() {
  // A guest's key the game has taken goes back to the guest at once: its
  // screen shows the key's effect one round trip after it was typed.
  if (guestKeyBuffered_ && BufferedKeys() == 0) {
    guestKeyBuffered_ = false;
    FlushJournal();
  }
  const int64_t now = WallMicros();
  if (now - lastServiceUs_ >= ServiceEveryUs) Service(0);
  if (now - lastFlushUs_ >= FlushEveryUs) FlushJournal();
}

void HostBackend::Handle(const Event& event) {
  const uint32_t peer = event.peer;
  if (event.kind == Event::Joined) {
    Visitor& visitor = visitors_[peer];
    visitor.address = event.address;
    visitor.name = event.name;
    visitor.arrivedUs = WallMicros();
    if (callers_.Refused(visitor.address, visitor.arrivedUs))
      Refuse(peer, TooManyGuessesReason, true);
    return;
  }
  // Events of a connection dropped in the same round.
  const auto found = visitors_.find(peer);
  if (found == visitors_.end()) return;
  Visitor& visitor = found->second;
  if (event.kind == Event::Left) {
    const Visitor gone = std::move(visitor);
    visitors_.erase(found);
    if (gone.state != Visitor::Admitted) {
      if (gone.state != Visitor::Leaving && event.why.starts_with("sent "))
        SayOf(gone, "dropped " + gone.name + ", which " + event.why);
      return;
    }
    admitted_.erase(std::find(admitted_.begin(), admitted_.end(), peer));
    if (peer == guest_) {
      guest_ = 0;
      guestInput_.clear();
      Say("player 2 at " + gone.name + (event.why.starts_with("sent ") ? " was dropped: " : " ") +
          event.why + (owner_.InMatch() ? "; the match ends" : ""));
    } else {
      Say("a watcher at " + gone.name + " " + event.why);
    }
    return;
  }
  const Message& message = event.message;
  switch (visitor.state) {
    case Visitor::Greeting:
      if (message.type != Type::Hello) return Drop(peer, "it spoke before its hello");
      // An address that guessed wrong waits for its turn.
      if (callers_.NextTryUs(visitor.address) > WallMicros()) {
        visitor.state = Visitor::Held;
        visitor.hello = message.hello;
        return;
      }
      return Greet(peer, message.hello);
    case Visitor::Held:
      return Drop(peer, "it spoke before its hello was answered");
    case Visitor::Leaving:
      return;
    case Visitor::Admitted:
      break;
  }
  if (peer != guest_) return Drop(peer, "a watcher sent a message");
  switch (message.type) {
    case Type::Key:
      guestInput_.push_back({false, message.ch, message.scan});
      return;
    case Type::Pass:
      guestInput_.push_back({true, 0, 0});
      return;
    default:
      return Drop(peer, "player 2 sent a message only a host sends");
  }
}

void HostBackend::Drop(uint32_t peer, const std::string& why) {
  const auto found = visitors_.find(peer);
  if (found == visitors_.end()) return;
  Visitor& visitor = found->second;
  if (visitor.state != Visitor::Admitted) {
    SayOf(visitor, "dropped " + visitor.name + ": " + why);
    // Nothing is owed to a connection that was never let in: its slot is
    // free at once.
    endpoint_->Drop(peer);
    visitors_.erase(found);
    return;
  }
  Say("dropped " + visitor.name + ": " + why +
      (peer == guest_ && owner_.InMatch() ? "; the match ends" : ""));
  admitted_.erase(std::find(admitted_.begin(), admitted_.end(), peer));
  if (peer == guest_) {
    guest_ = 0;
    guestInput_.clear();
  }
  visitor.state = Visitor::Leaving;
  endpoint_->Release(peer);
}

void HostBackend::Refuse(uint32_t peer, const std::string& reason, bool quiet) {
  Visitor& visitor = visitors_.at(peer);
  const std::string text = reason.substr(0, MaxReasonBytes);
  if (quiet) {
    callers_.Unsaid(visitor.address, WallMicros());
  } else {
    SayOf(visitor, "refused " + visitor.name + ": " + text);
  }
  endpoint_->Send(peer, MakeRefuse(text));
  endpoint_->Release(peer);
  visitor.state = Visitor::Leaving;
  visitor.hello = {};
}

void HostBackend::Greet(uint32_t peer, const Hello& hello) {
  Visitor& visitor = visitors_.at(peer);
  // The code first: a stranger learns nothing of this game, not even its version.
  if (!SameJoinCode(hello.code, setup_.code)) {
    // The first wrong code is told, as a friend's typing slip; the rest in
    // the one line that refuses the address.
    const int strike = callers_.WrongCode(visitor.address, WallMicros());
    if (strike == WrongCodesBeforeRefusal)
      Say("refused " + AddressText(visitor.address) + " for " +
          std::to_string(RefusalUs / 1'000'000) + " s: " + std::to_string(strike) +
          " wrong join codes");
    return Refuse(peer, "wrong join code", strike > 1);
  }
  callers_.RightCode(visitor.address);
  const std::vector<std::string> others = session::DifferentFiles(setup_.files, hello.files);
  const size_t watchers = admitted_.size() - (guest_ != 0 ? 1 : 0);
  if (hello.program != setup_.program)
    // Which build either side runs is nobody's business but theirs.
    return Refuse(peer, "another build of the game");
  if (!others.empty())
    return Refuse(peer, "other picture or clip files: " + journal::Joined(others));
  if (hello.role == Role::Player && guest_ != 0) return Refuse(peer, "player 2 has joined already");
  if (hello.role == Role::Watcher && watchers >= MostWatchers) return Refuse(peer, GameFullReason);
  visitor.state = Visitor::Admitted;
  visitor.hello = {};
  endpoint_->Send(peer, MakeWelcome());
  SendJournal(peer, std::string_view(journal_).substr(0, sentUpTo_));
  admitted_.push_back(peer);
  if (hello.role == Role::Player) {
    guest_ = peer;
    everJoined_ = true;
    abandonSaid_ = false;
    Say("player 2 joined from " + visitor.name);
  } else {
    Say("a watcher joined from " + visitor.name);
  }
  endpoint_->Flush();
}

void HostBackend::SendJournal(uint32_t peer, std::string_view text) {
  for (size_t at = 0; at < text.size(); at += MaxJournalPiece)
    endpoint_->Send(peer, MakeJournal(std::string(text.substr(at, MaxJournalPiece))));
}

void HostBackend::Write(std::string_view text) {
  journal_ += text;
}

bool HostBackend::Flush() {
  if (sentUpTo_ < journal_.size()) {
    const std::string_view unsent = std::string_view(journal_).substr(sentUpTo_);
    for (uint32_t peer : admitted_) SendJournal(peer, unsent);
    sentUpTo_ = journal_.size();
  }
  endpoint_->Flush();
  // A peer that misses the journal is a peer lost, which the link tells.
  return true;
}

void HostBackend::FlushJournal() {
  lastFlushUs_ = WallMicros();
  if (recorder_) {
    recorder_->Flush();
  } else {
    Flush();
  }
}

void HostBackend::ApplyKeys() {
  while (!hostInput_.empty()) {
    const GuestInput input = hostInput_.front();
    hostInput_.pop_front();
    if (owner_.Owner() == Side::Host) {
      BufferKey(input.ch, input.scan);
    } else {
      ++droppedHostKeys_;
    }
  }
  while (!guestInput_.empty()) {
    const GuestInput input = guestInput_.front();
    guestInput_.pop_front();
    if (input.pass) continue;
    if (owner_.Owner() == Side::Guest) {
      BufferKey(input.ch, input.scan);
      guestKeyBuffered_ = true;
    } else {
      ++droppedGuestKeys_;
    }
  }
}

bool HostBackend::Abandoned() const {
  return owner_.InMatch() && guest_ == 0 && AiStep[2] < 1;
}

void HostBackend::WaitForAnswer() {
  FlushJournal();
  const int64_t deadline = WallMicros() + int64_t{PeerTimeoutMs()} * 1000;
  for (;;) {
    while (!guestInput_.empty()) {
      const GuestInput input = guestInput_.front();
      guestInput_.pop_front();
      if (input.pass) return;
      BufferKey(input.ch, input.scan);
      guestKeyBuffered_ = true;
    }
    if (guest_ == 0) return;
    if (WallMicros() > deadline) {
      Drop(guest_, "player 2 gave no answer in time");
      return;
    }
    Service(PollMs);
  }
}

void HostBackend::WaitForFirstGuest() {
  FlushJournal();
  const int64_t deadline = WallMicros() + 3 * int64_t{PeerTimeoutMs()} * 1000;
  while (!everJoined_) {
    if (WallMicros() > deadline) {
      Say("no player 2 joined in time");
      Exit(NoPeer);
    }
    Service(PollMs);
  }
}

void HostBackend::Look() {
  inner_.Look();
  ServiceNow();
}

bool HostBackend::KeyWaiting() {
  owner_.Update();
  if (setup_.scripted && !everJoined_) WaitForFirstGuest();
  ServiceNow();
  ApplyKeys();
  if (Abandoned()) {
    if (!abandonSaid_) {
      abandonSaid_ = true;
      if (!everJoined_) Say("no player 2 has joined; the match ends");
    }
    if (escArmed_ && BufferedKeys() == 0) {
      escArmed_ = false;
      BufferKey(Key::Esc, 0);
    }
  }
  return KeyBufferWaiting();
}

uint8_t HostBackend::NextKey() {
  owner_.Update();
  if (setup_.scripted && !everJoined_) WaitForFirstGuest();
  ApplyKeys();
  if (setup_.scripted && GuestTurn() && BufferedKeys() == 0) WaitForAnswer();
  return KeyBufferNext();
}

void HostBackend::BlockForKey() {
  FlushJournal();
  for (;;) {
    ApplyKeys();
    if (BufferedKeys() > 0) return;
    if (Abandoned()) {
      BufferKey(Key::Esc, 0);
      return;
    }
    if (setup_.scripted) {
      if (owner_.Owner() == Side::Host) {
        inner_.BlockForKey();
        continue;
      }
      WaitForAnswer();
      continue;
    }
    inner_.Look();
    Service(PollMs);
    if (WallMicros() - lastFlushUs_ >= FlushEveryUs) FlushJournal();
  }
}

void HostBackend::Wait(int ms) {
  escArmed_ = true;
  if (setup_.scripted && GuestTurn() && BufferedKeys() == 0) WaitForAnswer();
  inner_.Wait(ms);
  ServiceNow();
}

int64_t HostBackend::TimeOfDayMs() {
  escArmed_ = true;
  ServiceNow();
  return inner_.TimeOfDayMs();
}

void HostBackend::Pace(int64_t microseconds) {
  escArmed_ = true;
  inner_.Pace(microseconds);
  ServiceNow();
}

void HostBackend::Run(const std::string& program, const std::vector<std::string>& args) {
  escArmed_ = true;
  FlushJournal();
  inner_.Run(program, args);
}

void HostBackend::Exit(int code) {
  FlushJournal();
  std::string dropped;
  if (droppedHostKeys_ + droppedGuestKeys_ > 0) {
    dropped = "; keys typed out of turn and dropped: " + std::to_string(droppedHostKeys_) +
              " of player 1, " + std::to_string(droppedGuestKeys_) + " of player 2";
  }
  Say("sent " + std::to_string(endpoint_->PayloadSent()) + " bytes, received " +
      std::to_string(endpoint_->PayloadReceived()) + " bytes" + dropped);
  // The journal's end reaches the peers before the connection does.
  for (uint32_t peer : admitted_) endpoint_->Release(peer);
  admitted_.clear();
  const int64_t deadline = WallMicros() + 1'000'000;
  std::vector<Event> ignored;
  while (WallMicros() < deadline) {
    endpoint_->Service(10, ignored);
    ignored.clear();
    if (!endpoint_->AnyConnected()) break;
  }
  inner_.Exit(code);
  // Backends end the program in Exit; this only tells the compiler.
  std::exit(code);
}

void HostBackend::Route(uint8_t ch, uint8_t scan) {
  // A script types only when the host's keys count. A keyboard types at any
  // time: its keys are judged when the game next asks for one, as the
  // guest's are, so that a key typed while the field is drawn counts for
  // the turn that follows only if it is the host's.
  if (setup_.scripted) {
    BufferKey(ch, scan);
  } else {
    hostInput_.push_back({false, ch, scan});
  }
}

}  // namespace net
