// The game in its window.
#define SDL_MAIN_HANDLED
#include "platform/sdl/sdl_backend.h"
#include "platform/stop_signals.h"
#include "shell/startup.h"

int main() {
  SDL_SetMainReady();
  SdlBackend backend;
  InstallBackend(&backend);
  CatchStopSignals();
  RunFlarnox();
}
