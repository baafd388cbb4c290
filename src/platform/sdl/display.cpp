#include "platform/sdl/display.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char WindowTitle[] = "FLARNOX 3.0";
// The 350 rows filled a 4:3 screen.
constexpr int ShownWidth = 640;
constexpr int ShownHeight = 480;
constexpr int PreferredScale = 2;

// The largest whole multiple of 640 x 480, up to the preferred one, that fits
// the desktop with room for its panels and the window's frame.
int WindowScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return PreferredScale;
  const int fit = std::min(usable.w * 9 / 10 / ShownWidth, usable.h * 9 / 10 / ShownHeight);
  return std::clamp(fit, 1, PreferredScale);
}

bool SamePalette(const std::array<Rgb, 16>& a, const std::array<Rgb, 16>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), [](const Rgb& x, const Rgb& y) {
    return x.red == y.red && x.green == y.green && x.blue == y.blue;
  });
}

}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::Create(int scale, bool fullscreen) {
  // A 640 x 350 picture that changes a few pixels at a time is scaled by
  // SDL's own software renderer well within a frame; a GL driver (a whole
  // software GL where there is no GPU) would triple the start-up time and add
  // some 90 MiB. SDL_RENDER_DRIVER in the environment still picks another.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (scale <= 0) scale = WindowScale();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  WindowHandle window(SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       ShownWidth * scale, ShownHeight * scale, flags));
  if (!window) return nullptr;
  RendererHandle renderer(SDL_CreateRenderer(window.get(), -1, 0));
  if (!renderer) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_RenderSetLogicalSize(renderer.get(), ShownWidth, ShownHeight) != 0) return nullptr;
  TextureHandle texture(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight));
  if (!texture) return nullptr;
  SDL_SetWindowMinimumSize(window.get(), ShownWidth / 2, ShownHeight / 2);
  return std::make_unique<SdlDisplay>(std::move(window), std::move(renderer), std::move(texture));
}

SdlDisplay::SdlDisplay(WindowHandle window, RendererHandle renderer, TextureHandle texture)
    : window_(std::move(window)),
      renderer_(std::move(renderer)),
      texture_(std::move(texture)),
      shownPixels_(std::make_unique<decltype(Surface::pixel)>()) {}

void SdlDisplay::Show() {
  SDL_ShowWindow(window_.get());
  SDL_RaiseWindow(window_.get());
  // The pointer would only stand in the way of the picture.
  SDL_ShowCursor(SDL_DISABLE);
  stale_ = true;
}

void SdlDisplay::Hide() {
  SDL_HideWindow(window_.get());
}

void SdlDisplay::SetTitle(const std::string& status) {
  const std::string title =
      status.empty() ? WindowTitle : std::string(WindowTitle) + " \u2014 " + status;
  SDL_SetWindowTitle(window_.get(), title.c_str());
}

void SdlDisplay::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  stale_ = true;
}

bool SdlDisplay::Differs(const Surface& surface) const {
  if (stale_ || !SamePalette(FramePalette(surface), shownPalette_)) return true;
  return std::memcmp(shownPixels_->data(), surface.pixel.data(), sizeof surface.pixel) != 0;
}

void SdlDisplay::Present(const Surface& surface) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) == 0) {
    ConvertFrame(surface, static_cast<uint32_t*>(pixels), pitch);
    SDL_UnlockTexture(texture_.get());
  }
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
  *shownPixels_ = surface.pixel;
  shownPalette_ = FramePalette(surface);
  stale_ = false;
}
