// A program's game over the network, set up around its machine backend from
// the command line: --host [ADDRESS:]PORT, --join HOST[:PORT] CODE or
// --watch HOST[:PORT] CODE. Shared by the window and the headless runner.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/guest.h"
#include "net/host.h"
#include "session/journal_session.h"

namespace net {

struct NetArguments {
  enum Mode { None, Host, Join, Watch } mode = None;
  std::string place;
  std::string code;
};

// Takes the network's arguments out of args, leaving the rest to the
// program's own parser. Empty, or what is wrong with them.
std::string TakeNetArguments(std::vector<std::string>& args, NetArguments& net);

extern const char NetUsage[];
// The exit codes of a game over the network, for --help.
extern const char NetExits[];

class NetSession {
 public:
  // journal gives the program's name, the game directory, the event log and
  // the recording's options. keys: the scripted keyboard of a headless
  // guest, null for a window. scripted: the machine types from a script.
  // Ends the program with one line on standard error when the game cannot be
  // hosted or joined.
  NetSession(Backend& machine, const NetArguments& net, JournalOptions journal, ScriptedKeys* keys,
             bool scripted);
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  Backend& Installed();
  const std::string& Directory() const { return journal_->Directory(); }
  bool HostKeysCount() const { return !host_ || host_->HostKeysCount(); }

 private:
  std::unique_ptr<HostBackend> host_;
  std::unique_ptr<GuestLink> link_;
  std::unique_ptr<JournalSession> journal_;
  std::unique_ptr<GuestBackend> guest_;
};

}  // namespace net
