// The host of a game over the network. Its game is the game: it reads the
// host's keyboard and the guest's keys, which come as messages, lets each
// count only when its side is asked (key_owner.h), and sends everything the
// game consumed, as the journal, to the guest and to every watcher.
//
// The host backend wraps the machine's backend and is itself wrapped by the
// recorder, whose journal it carries to the peers.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "journal/journal_backend.h"
#include "net/join.h"
#include "net/key_owner.h"
#include "net/limits.h"
#include "net/message.h"
#include "net/transport.h"
#include "platform/console/backend.h"

namespace net {

struct HostSetup {
  // Starts every line on standard error.
  std::string programName = "flarnox";
  Place place;
  std::string code;
  std::string program;
  // This game directory's pictures and clips, which a guest's must match.
  std::vector<journal::FileMark> files;
  // The machine types from a script (the headless runner): its keys are
  // typed only in the host's turns, and the game waits for a scripted
  // guest's answer at every moment the guest's script could type.
  bool scripted = false;
};

class HostBackend final : public ForwardingBackend, public KeyRoute, public JournalSink {
 public:
  // Listens; empty, with the reason, when it cannot.
  static std::unique_ptr<HostBackend> Open(Backend& machine, HostSetup setup, std::string& fault);
  ~HostBackend() override;

  uint16_t Port() const { return endpoint_->Port(); }
  // The recorder around this backend, whose journal is flushed to the peers
  // whenever the game is about to wait for them.
  void Attach(RecordingBackend* recorder) { recorder_ = recorder; }
  // The host's keyboard counts now.
  bool HostKeysCount() const { return owner_.Owner() == Side::Host; }

  void Look() override;
  void BlockForKey() override;
  bool KeyWaiting() override;
  uint8_t NextKey() override;
  void Wait(int ms) override;
  int64_t TimeOfDayMs() override;
  void Pace(int64_t microseconds) override;
  void Run(const std::string& program, const std::vector<std::string>& args) override;
  [[noreturn]] void Exit(int code) override;

  void Route(uint8_t ch, uint8_t scan) override;

  void Write(std::string_view text) override;
  bool Flush() override;

 private:
  // A key or, from a scripted guest, the end of its answer.
  struct GuestInput {
    bool pass = false;
    uint8_t ch = 0, scan = 0;
  };
  // A connection, from its connect to its end.
  struct Visitor {
    enum State { Greeting, Held, Admitted, Leaving } state = Greeting;
    Address address = 0;
    std::string name;
    int64_t arrivedUs = 0;  // Greeting: dropped when no hello came in time
    Hello hello;            // Held: judged once its address may try again
  };

  HostBackend(Backend& machine, HostSetup setup, std::unique_ptr<Endpoint> endpoint);
  // Runs the network for up to waitMs and acts on what came.
  void Service(int waitMs);
  // At most once a millisecond from the game's busy calls.
  void ServiceNow();
  void Handle(const Event& event);
  void Greet(uint32_t peer, const Hello& hello);
  // quiet: counted for the address's summary line, not said.
  void Refuse(uint32_t peer, const std::string& reason, bool quiet = false);
  void Drop(uint32_t peer, const std::string& why);
  // Holds the limits on connections not let in, judges the hellos whose
  // turn has come and says what went unsaid.
  void Tidy(int64_t nowUs);
  // The oldest connection not let in, of the address or of any (0), that
  // has said the least: no hello, then a held hello, then a refusal on its way.
  uint32_t Oldest(Address address, bool anyAddress) const;
  void SayOf(const Visitor& visitor, const std::string& line);
  void SendJournal(uint32_t peer, std::string_view text);
  // Keys that came from either keyboard, into the buffer when their side's
  // keys count, dropped and counted otherwise.
  void ApplyKeys();
  bool GuestTurn() const { return guest_ != 0 && owner_.Owner() == Side::Guest; }
  // Player 2 is a human but no guest is there: the match ends as on Esc.
  bool Abandoned() const;
  void FlushJournal();
  // A scripted guest's answer for this moment: its keys, up to its pass.
  void WaitForAnswer();
  void WaitForFirstGuest();
  void Say(const std::string& line) const;

  HostSetup setup_;
  std::unique_ptr<Endpoint> endpoint_;
  RecordingBackend* recorder_ = nullptr;
  KeyOwner owner_;

  std::string journal_;
  size_t sentUpTo_ = 0;
  // By id, so the oldest first.
  std::map<uint32_t, Visitor> visitors_;
  Callers callers_;
  int64_t helloLimitUs_ = 0;
  int64_t lastTidyUs_ = 0;
  std::vector<uint32_t> admitted_;
  uint32_t guest_ = 0;
  bool everJoined_ = false;
  std::deque<GuestInput> guestInput_;
  // Keys of the host's keyboard, judged at the next ask.
  std::deque<GuestInput> hostInput_;

  bool guestKeyBuffered_ = false;
  bool escArmed_ = true;
  bool abandonSaid_ = false;
  int64_t lastServiceUs_ = 0;
  int64_t lastFlushUs_ = 0;
  int droppedHostKeys_ = 0;
  int droppedGuestKeys_ = 0;
};

}  // namespace net
