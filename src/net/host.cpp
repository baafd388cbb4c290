#include "net/host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/game_state.h"
#include "journal/journal.h"
#include "platform/console/console.h"
#include "platform/pacing/pacing.h"

namespace net {

namespace {

// Watchers and a guest; more peers are turned away by ENet itself.
constexpr size_t MostPeers = 16;
// While peers wait for the journal, it goes out at least this often.
constexpr int64_t FlushEveryUs = 20'000;
constexpr int64_t ServiceEveryUs = 1'000;
constexpr int PollMs = 5;

// The names of the files that differ between the two lists, either way.
std::vector<std::string> OtherFiles(const std::vector<journal::FileMark>& here,
                                    const std::vector<journal::FileMark>& there) {
  std::vector<std::string> names;
  for (const journal::FileMark& file : here) {
    const auto match =
        std::find_if(there.begin(), there.end(),
                     [&](const journal::FileMark& other) { return other.name == file.name; });
    if (match == there.end() ? file.present : !(*match == file)) names.push_back(file.name);
  }
  for (const journal::FileMark& file : there) {
    const auto match = std::find_if(here.begin(), here.end(), [&](const journal::FileMark& other) {
      return other.name == file.name;
    });
    if (match == here.end() && file.present) names.push_back(file.name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace

std::unique_ptr<HostBackend> HostBackend::Open(Backend& machine, HostSetup setup,
                                               std::string& fault) {
  auto endpoint = Endpoint::Listen(setup.place.host, setup.place.port, MostPeers, fault);
  if (!endpoint) return nullptr;
  return std::unique_ptr<HostBackend>(
      new HostBackend(machine, std::move(setup), std::move(endpoint)));
}

HostBackend::HostBackend(Backend& machine, HostSetup setup, std::unique_ptr<Endpoint> endpoint)
    : ForwardingBackend(machine), setup_(std::move(setup)), endpoint_(std::move(endpoint)) {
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
  for (auto it = greeting_.begin(); it != greeting_.end();) {
    if (now < it->second) {
      ++it;
      continue;
    }
    const uint32_t peer = it->first;
    it = greeting_.erase(it);
    Say("dropped " + names_[peer] + ": it said no hello in time");
    endpoint_->Release(peer);
  }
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
  switch (event.kind) {
    case Event::Joined:
      names_[peer] = endpoint_->PeerName(peer);
      greeting_[peer] = WallMicros() + int64_t{PeerTimeoutMs()} * 1000;
      return;
    case Event::Left: {
      greeting_.erase(peer);
      const auto admitted = std::find(admitted_.begin(), admitted_.end(), peer);
      if (admitted == admitted_.end()) {
        if (event.why.starts_with("sent ")) Say("dropped " + names_[peer] + ", which " + event.why);
        return;
      }
      admitted_.erase(admitted);
      if (peer == guest_) {
        guest_ = 0;
        guestInput_.clear();
        Say("player 2 at " + names_[peer] +
            (event.why.starts_with("sent ") ? " was dropped: " : " ") + event.why +
            (owner_.InMatch() ? "; the match ends" : ""));
      } else {
        Say("a watcher at " + names_[peer] + " " + event.why);
      }
      return;
    }
    case Event::Received:
      break;
  }
  const Message& message = event.message;
  if (greeting_.erase(peer) > 0) {
    if (message.type != Type::Hello) return Drop(peer, "it spoke before its hello");
    return Greet(peer, message.hello);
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
  Say("dropped " + names_[peer] + ": " + why +
      (peer == guest_ && owner_.InMatch() ? "; the match ends" : ""));
  const auto admitted = std::find(admitted_.begin(), admitted_.end(), peer);
  if (admitted != admitted_.end()) admitted_.erase(admitted);
  if (peer == guest_) {
    guest_ = 0;
    guestInput_.clear();
  }
  endpoint_->Release(peer);
}

void HostBackend::Greet(uint32_t peer, const Hello& hello) {
  std::string refusal;
  const std::vector<std::string> others = OtherFiles(setup_.files, hello.files);
  if (hello.program != setup_.program) {
    refusal = "another version of the game: " + hello.program + ", the host runs " + setup_.program;
  } else if (!SameJoinCode(hello.code, setup_.code)) {
    refusal = "wrong join code";
  } else if (!others.empty()) {
    refusal = "other picture or clip files: " + journal::Joined(others);
  } else if (hello.role == Role::Player && guest_ != 0) {
    refusal = "player 2 has joined already";
  }
  if (!refusal.empty()) {
    refusal.resize(std::min(refusal.size(), MaxReasonBytes));
    Say("refused " + names_[peer] + ": " + refusal);
    endpoint_->Send(peer, MakeRefuse(refusal));
    endpoint_->Release(peer);
    return;
  }
  endpoint_->Send(peer, MakeWelcome());
  SendJournal(peer, std::string_view(journal_).substr(0, sentUpTo_));
  admitted_.push_back(peer);
  if (hello.role == Role::Player) {
    guest_ = peer;
    everJoined_ = true;
    abandonSaid_ = false;
    Say("player 2 joined from " + names_[peer]);
  } else {
    Say("a watcher joined from " + names_[peer]);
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
