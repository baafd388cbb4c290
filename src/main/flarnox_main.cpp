// The game in its window.
#define SDL_MAIN_HANDLED
#include "platform/sdl/sdl_backend.h"
#include "shell/startup.h"

int main() {
  SDL_SetMainReady();
  SdlBackend backend;
  InstallBackend(&backend);
  RunFlarnox();
}
