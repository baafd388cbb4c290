// A guest or a watcher of a game over the network. Its game is a replay of
// the host's journal as it arrives: the same answers at the same points give
// the same pictures and sounds, with no frame sent. A guest sends the keys
// typed at its keyboard; the host decides which count.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "journal/journal_backend.h"
#include "net/join.h"
#include "net/key_owner.h"
#include "net/message.h"
#include "net/transport.h"
#include "platform/console/backend.h"

namespace net {

// A keyboard that types only when asked: the headless runner's script. Its
// keys go into the key buffer, from which the guest sends them.
class ScriptedKeys {
 public:
  virtual ~ScriptedKeys() = default;
  // The game waits ms milliseconds in the guest's turn.
  virtual void AtWait(int ms) = 0;
  // The game waits for a key in the guest's turn.
  virtual void AtKeyWait() = 0;
};

struct GuestSetup {
  std::string programName = "flarnox";
  Place place;
  Hello hello;
};

class GuestBackend;

class GuestLink final : public JournalSource {
 public:
  // Connects and says hello; empty, with the line to say and the exit code,
  // when no game answers or the host refuses.
  static std::unique_ptr<GuestLink> Connect(Backend& machine, GuestSetup setup, std::string& fault,
                                            int& code);

  bool More(std::string& text) override;
  // The host's game ended from outside it: its window closed (0), or it was
  // stopped, which for this game is the host gone.
  int EndedOutside(int code) override;
  bool HostEnded() const { return hostEnded_; }
  void Attach(GuestBackend* guest) { guest_ = guest; }
  void SendKey(uint8_t ch, uint8_t scan);
  void SendPass();
  // Says goodbye to the host, which then learns at once that the guest is gone.
  void Close();
  // Runs the network now, so that keys go out and the host's journal comes in.
  void Service(int waitMs);
  const std::string& ProgramName() const { return setup_.programName; }
  uint32_t RoundTripMs() const { return endpoint_ ? endpoint_->RoundTripMs(1) : 0; }
  uint64_t BytesSent() const { return endpoint_->PayloadSent(); }
  uint64_t BytesReceived() const { return endpoint_->PayloadReceived(); }

 private:
  GuestLink(Backend& machine, GuestSetup setup, std::unique_ptr<Endpoint> endpoint)
      : machine_(machine), setup_(std::move(setup)), endpoint_(std::move(endpoint)) {}
  [[noreturn]] void HostLeft(const std::string& why);
  // A piece of the host's journal, kept until the replay reads it.
  void Keep(const std::string& piece);

  Backend& machine_;
  GuestSetup setup_;
  std::unique_ptr<Endpoint> endpoint_;
  GuestBackend* guest_ = nullptr;
  std::deque<std::string> pieces_;
  uint64_t journalBytes_ = 0;
  // Why the host is gone, once it is.
  std::string goneWhy_;
  bool hostEnded_ = false;
};

class GuestBackend final : public ForwardingBackend {
 public:
  // game: the replay of the host's journal; machine: the display and speaker
  // under it, which also ends the program when the host is gone; keys: a
  // scripted keyboard, or null when the machine's own keyboard types.
  // A watcher sends nothing.
  GuestBackend(Backend& game, Backend& machine, GuestLink& link, ScriptedKeys* keys, bool watcher);

  // Sends the keys typed at the machine's keyboard.
  void SendTyped();

  void ShowText() override {
    textShown_ = true;
    inner_.ShowText();
  }
  bool KeyWaiting() override;
  uint8_t NextKey() override;
  void Wait(int ms) override;
  void Pace(int64_t microseconds) override;
  [[noreturn]] void Exit(int code) override;

 private:
  // The host waits for this guest's answer now: it is the guest's turn and
  // every key sent has been taken.
  bool Asked() const;
  void Answer(int waitMs);
  void SendBuffered();
  void Taken(uint8_t key);

  Backend& machine_;
  GuestLink& link_;
  ScriptedKeys* keys_;
  bool watcher_;
  KeyOwner owner_;
  int64_t sent_ = 0, taken_ = 0;
  bool halfTaken_ = false;
  bool typing_ = false;
  // The game went back to text: its own end (Esc on the title screen) follows.
  bool textShown_ = false;
  bool exiting_ = false;
  int64_t lastServiceUs_ = 0;
  // FLARNOX_TRACE_NET: when each key went out and when the game took it.
  bool trace_ = false;
};

}  // namespace net
