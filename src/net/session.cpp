/*
 * Takes the network options off the command line and builds a hosted, joined or watched game
 * around the machine's backend. A host stacks its journal session on a HostBackend, which is also
 * the journal's live sink; a guest or watcher replays the journal coming over a GuestLink and puts
 * a GuestBackend on top. The layers are handed plain pointers and references to one another, so
 * they are built from the bottom up, and the member order in the class destroys them from the top
 * down.
 */
#include "net/session.h"

#include <cstdio>
#include <cstdlib>

#include "journal/journal.h"
#include "platform/console/exit_codes.h"
#include "session/start_state.h"

namespace net {

namespace {

// The journal goes out this often while the game runs, so that a watcher's
// picture keeps up; when the game waits for a peer it goes out at once.
constexpr int64_t LiveFlushMs = 50;

// std::exit does not unwind the stack, so members already built in the constructor are not
// destroyed; handlers registered with atexit still run.
[[noreturn]] void Fail(const std::string& program, int code, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
  std::exit(code);
}

}  // namespace

// On success args keeps the other arguments: --dir D --host 7000 leaves --dir D, with 7000 as the
// place. On a fault args is untouched, though net may be partly filled.
std::string TakeNetArguments(std::vector<std::string>& args, NetArguments& net) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    NetArguments::Mode mode = NetArguments::None;
    if (name == "--host") mode = NetArguments::Host;
    if (name == "--join") mode = NetArguments::Join;
    if (name == "--watch") mode = NetArguments::Watch;
    if (mode == NetArguments::None) {
      rest.push_back(name);
      continue;
    }
    if (net.mode != NetArguments::None) return "--host, --join and --watch go alone";
    net.mode = mode;
    const size_t values = mode == NetArguments::Host ? 1 : 2;
    // With --join at index 2 the values sit at 3 and 4, so a list of 4 arguments is too short: 2 +
    // 2 >= 4.
    if (i + values >= args.size()) {
      return mode == NetArguments::Host ? "--host needs [ADDRESS:]PORT"
                                        : name + " needs HOST[:PORT] and the join code";
    }
    net.place = args[++i];
    if (mode != NetArguments::Host) net.code = args[++i];
    // The parsed place is thrown away; the NetSession constructor parses it again and dereferences
    // the result without a test, so it counts on this one.
    const bool placeOk = mode == NetArguments::Host ? ParseListenPlace(net.place).has_value()
                                                    : ParsePeerPlace(net.place).has_value();
    if (!placeOk)
      return "'" + net.place + "' is no " +
             (mode == NetArguments::Host ? "[ADDRESS:]PORT" : "HOST[:PORT]");
    if (mode != NetArguments::Host && (net.code.empty() || net.code.size() > 16))
      return "'" + net.code + "' is no join code";
  }
  args = std::move(rest);
  return {};
}

const char NetUsage[] =
    "  --host [ADDRESS:]PORT   host a game for a second player and up to 32 watchers;\n"
    "                          listens on 127.0.0.1 unless ADDRESS is given (0.0.0.0:\n"
    "                          every address); PORT 0 takes a free one; prints the\n"
    "                          join code\n"
    "  --join HOST[:PORT] CODE join a hosted game as player 2 (blue)\n"
    "  --watch HOST[:PORT] CODE  watch a hosted game, one of up to 32 watchers\n";

const char NetExits[] =
    "Exit status over the network: 0 when the host's game ends as a game ends (Esc\n"
    "on its title screen, its window closed), for the host and its peers alike;\n"
    "69 when no game answers at the address (and for a scripted host whose\n"
    "player 2 never came); 71 when the host cannot listen, with why (\"the port is\n"
    "in use\"); 75 when the host left: it closed the connection, stopped\n"
    "answering, or its game was stopped; 76 when the host refused, with why (a\n"
    "wrong join code, another build, other pictures or clips, player 2's seat\n"
    "taken, \"the game is full\"); 80 to 83 for a host's journal no replay can\n"
    "play; 130 and 143 when stopped by SIGINT and SIGTERM.\n";

NetSession::NetSession(Backend& machine, const NetArguments& net, JournalOptions journal,
                       ScriptedKeys* keys, bool scripted) {
  const std::string& program = journal.programName;
  if (!journal.recordPath.empty() || !journal.replayPath.empty())
    Fail(program, UsageFault, "--record and --replay do not go with a game over the network");
  if (net.mode == NetArguments::Host) {
    HostSetup setup;
    setup.programName = program;
    setup.place = *ParseListenPlace(net.place);
    setup.code = MakeJoinCode();
    if (setup.code.empty()) Fail(program, CannotHost, "the system gives no random numbers");
    setup.program = journal::ProgramBuild();
    setup.files = session::ReadStartState(journal.gameDir).files;
    setup.scripted = scripted;
    std::string fault;
    // Copied out now because setup is moved into Open and the line printed below still needs them.
    const std::string host = setup.place.host;
    const std::string code = setup.code;
    host_ = HostBackend::Open(machine, std::move(setup), fault);
    if (!host_) Fail(program, CannotHost, fault);
    // The port comes from the host, not from the arguments, as port 0 lets the system choose. The
    // flush gets the line out at once when standard output is a pipe, which is buffered in blocks.
    std::printf("Hosting on %s:%u, join code %s\n", host.c_str(), host_->Port(), code.c_str());
    std::fflush(stdout);
    journal.liveSink = host_.get();
    journal.recording.flushEveryMs = LiveFlushMs;
    journal_ = std::make_unique<JournalSession>(*host_, journal);
    // The recorder exists only once the journal session is built on host_, so the host is given it
    // last.
    host_->Attach(journal_->Recorder());
    return;
  }
  const bool watcher = net.mode == NetArguments::Watch;
  GuestSetup setup;
  setup.programName = program;
  setup.place = *ParsePeerPlace(net.place);
  setup.hello = {watcher ? Role::Watcher : Role::Player, net.code, journal::ProgramBuild(),
                 session::ReadStartState(journal.gameDir).files};
  std::string fault;
  int code = 0;
  link_ = GuestLink::Connect(machine, std::move(setup), fault, code);
  if (!link_) Fail(program, code, fault);
  journal.liveSource = link_.get();
  journal.liveName = "the host's journal";
  // The host's settings are in play: the replay runs on a private copy of
  // them and never touches this game directory's settings file.
  journal.force = true;
  journal_ = std::make_unique<JournalSession>(machine, journal);
  guest_ = std::make_unique<GuestBackend>(journal_->Installed(), machine, *link_, keys, watcher);
}

Backend& NetSession::Installed() {
  // guest_ is set only when joining or watching; a host answers with its journal session's
  // backend.
  if (guest_) return *guest_;
  return journal_->Installed();
}

}  // namespace net
