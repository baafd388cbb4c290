#include "platform/signals/stop_signals.h"

#include <signal.h>

#include <csignal>

#include "platform/console/console.h"
#include "platform/surface/surface.h"

namespace {

volatile std::sig_atomic_t caught = 0;
// The signal whose end is under way: that end looks at the keyboard and reads
// on in a journal, which must not start it again.
int ending = 0;

void Catch(int signal) {
  caught = signal;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = Catch;
  sigemptyset(&action.sa_mask);
  // Calls under way go on: the game looks at the flag soon enough.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int StopSignalCaught() {
  return caught;
}

int StopSignalEnding() {
  return ending;
}

void EndOnStopSignal() {
  const int signal = caught;
  if (signal == 0 || ending != 0) return;
  ending = signal;
  caught = 0;
  TextScreen();
  EndProgram(128 + signal);
}
