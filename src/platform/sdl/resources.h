// Owning handles of SDL objects: each is destroyed with the handle.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/console/backend_only.h"

struct SdlDestroyer {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDestroyer>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDestroyer>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDestroyer>;
