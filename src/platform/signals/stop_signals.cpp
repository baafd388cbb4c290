#include "platform/signals/stop_signals.h"

#include <signal.h>

#include <csignal>

#include "platform/console/console.h"
#include "platform/surface/surface.h"

namespace {

volatile std::sig_atomic_t caught = 0;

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

void EndOnStopSignal() {
  const int signal = caught;
  if (signal == 0) return;
  TextScreen();
  EndProgram(128 + signal);
}
