// Owning handles of SDL objects: each is destroyed with the handle.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/console/backend_only.h"

struct SdlDestroyer {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDestroyer>;
