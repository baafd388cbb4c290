// The game's window: the 640 x 350 surface shown at 4:3, as the monitors of
// its day stretched it, letterboxed and with sharp pixels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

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
  explicit SdlDisplay(WindowHandle window);

  void Show();
  void Hide();
  void ToggleFullscreen();
  // The window's title bar: the game's name, then what the port says.
  void SetTitle(const std::string& status);
  // The window was uncovered or resized: the next present must draw.
  void Invalidate() { stale_ = true; }
  bool Stale() const { return stale_; }
  // Shows the rows the surface marks as changed that differ from what the
  // window shows, or the whole picture after a resize or a change of palette,
  // and takes the marks. False when nothing differed.
  bool Present(Surface& surface);

 private:
  // Where the 4:3 picture lies in a window of this size, and which surface
  // column and row each of its pixels shows.
  void Place(int width, int height);
  // Paints the letterbox bars around the picture black.
  void ClearBars(SDL_Surface* target) const;
  // Scales surface row y into the window rows that show it.
  void DrawRow(SDL_Surface* target, const Surface& surface, int y);

  WindowHandle window_;
  std::unique_ptr<decltype(Surface::pixel)> shownPixels_;
  std::array<Rgb, 16> shownPalette_{};
  std::array<uint32_t, 16> argb_{};
  SDL_Surface* placedOn_ = nullptr;
  int placedWidth_ = 0;
  int placedHeight_ = 0;
  SDL_Rect picture_{};
  // Per picture column, the surface column it shows.
  std::vector<int> sourceColumn_;
  // Per surface row, the first picture row that shows it; the last entry is
  // the picture's height.
  std::array<int, ScreenHeight + 1> firstRow_{};
  std::vector<uint32_t> scaledRow_;
  std::vector<SDL_Rect> changed_;
  bool stale_ = true;
};
