// The game's window: the 640 x 350 surface shown at 4:3, as the monitors of
// its day stretched it, letterboxed and with sharp pixels.
#pragma once

#include <array>
#include <memory>

#include "platform/console/backend_only.h"
#include "platform/sdl/resources.h"
#include "platform/surface/frame.h"
#include "platform/surface/surface.h"

class SdlDisplay {
 public:
  // A window of scale x 640 x 480 (0: the largest that fits, up to 2).
  // Nothing when no window can be made, SDL_GetError telling why (SDL's
  // video must be initialised).
  static std::unique_ptr<SdlDisplay> Create(int scale, bool fullscreen);
  SdlDisplay(WindowHandle window, RendererHandle renderer, TextureHandle texture);

  void Show();
  void Hide();
  void ToggleFullscreen();
  // The window's title bar: the game's name, then what the port says.
  void SetTitle(const std::string& status);
  // The window was uncovered or resized: the next present must draw.
  void Invalidate() { stale_ = true; }
  bool Stale() const { return stale_; }
  // True when the surface or its palette differ from what the window shows.
  bool Differs(const Surface& surface) const;
  void Present(const Surface& surface);

 private:
  WindowHandle window_;
  RendererHandle renderer_;
  TextureHandle texture_;
  std::unique_ptr<decltype(Surface::pixel)> shownPixels_;
  std::array<Rgb, 16> shownPalette_{};
  bool stale_ = true;
};
