#include "platform/sdl/display.h"

#include <algorithm>
#include <cstddef>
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
  // The window's own framebuffer (shared memory under X11), into which the
  // picture is scaled here, row by row, as rows change: a shell in flight
  // changes a row or two a frame, and only those reach the X server. A GL
  // framebuffer (a whole software GL where there is no GPU) would triple the
  // start-up time and add some 90 MiB; SDL_FRAMEBUFFER_ACCELERATION and
  // SDL_RENDER_DRIVER in the environment still pick one.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (scale <= 0) scale = WindowScale();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  WindowHandle window(SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       ShownWidth * scale, ShownHeight * scale, flags));
  if (!window) return nullptr;
  SDL_SetWindowMinimumSize(window.get(), ShownWidth / 2, ShownHeight / 2);
  return std::make_unique<SdlDisplay>(std::move(window));
}

SdlDisplay::SdlDisplay(WindowHandle window)
    : window_(std::move(window)), shownPixels_(std::make_unique<decltype(Surface::pixel)>()) {}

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
      status.empty() ? WindowTitle : std::string(WindowTitle) + " - " + status;
  SDL_SetWindowTitle(window_.get(), title.c_str());
}

void SdlDisplay::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  stale_ = true;
}

// Nearest neighbour, each window pixel showing the surface pixel under its
// centre: at 2 x 640 x 480 a surface column is two window columns and a row
// two or three window rows.
void SdlDisplay::Place(int width, int height) {
  int pictureWidth = width;
  int pictureHeight = width * ShownHeight / ShownWidth;
  if (pictureHeight > height) {
    pictureHeight = height;
    pictureWidth = height * ShownWidth / ShownHeight;
  }
  picture_ = {(width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth,
              pictureHeight};
  sourceColumn_.resize(static_cast<size_t>(pictureWidth));
  for (int i = 0; i < pictureWidth; ++i) {
    sourceColumn_[i] =
        static_cast<int>((int64_t{2} * i + 1) * ScreenWidth / (int64_t{2} * pictureWidth));
  }
  int next = 0;
  for (int j = 0; j < pictureHeight; ++j) {
    const int source =
        static_cast<int>((int64_t{2} * j + 1) * ScreenHeight / (int64_t{2} * pictureHeight));
    while (next <= source) firstRow_[next++] = j;
  }
  while (next <= ScreenHeight) firstRow_[next++] = pictureHeight;
  scaledRow_.resize(static_cast<size_t>(pictureWidth));
}

void SdlDisplay::ClearBars(SDL_Surface* target) const {
  const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
  const int right = picture_.x + picture_.w;
  const int bottom = picture_.y + picture_.h;
  const std::array<SDL_Rect, 4> bars{{{0, 0, target->w, picture_.y},
                                      {0, bottom, target->w, target->h - bottom},
                                      {0, picture_.y, picture_.x, picture_.h},
                                      {right, picture_.y, target->w - right, picture_.h}}};
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(target, &bar, black);
  }
}

void SdlDisplay::DrawRow(SDL_Surface* target, const Surface& surface, int y) {
  const int top = firstRow_[y];
  const int bottom = firstRow_[y + 1];
  if (top == bottom) return;
  const auto& row = surface.pixel[y];
  for (size_t i = 0; i < scaledRow_.size(); ++i) scaledRow_[i] = argb_[row[sourceColumn_[i]] & 15];
  const int bytesPerPixel = target->format->BytesPerPixel;
  auto* const pixels = static_cast<uint8_t*>(target->pixels);
  const auto windowRow = [&](int j) {
    return pixels + static_cast<ptrdiff_t>(picture_.y + j) * target->pitch +
           static_cast<ptrdiff_t>(picture_.x) * bytesPerPixel;
  };
  // X11's framebuffers are all but always 32-bit XRGB, the layout of ARGB.
  const Uint32 format = target->format->format;
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
    std::memcpy(windowRow(top), scaledRow_.data(), scaledRow_.size() * sizeof(uint32_t));
  } else {
    SDL_ConvertPixels(picture_.w, 1, SDL_PIXELFORMAT_ARGB8888, scaledRow_.data(),
                      picture_.w * static_cast<int>(sizeof(uint32_t)), format, windowRow(top),
                      target->pitch);
  }
  const size_t rowBytes = static_cast<size_t>(picture_.w) * bytesPerPixel;
  for (int j = top + 1; j < bottom; ++j) std::memcpy(windowRow(j), windowRow(top), rowBytes);
}

bool SdlDisplay::Present(Surface& surface) {
  SDL_Surface* target = SDL_GetWindowSurface(window_.get());
  if (!target) return false;
  const bool moved =
      stale_ || target != placedOn_ || target->w != placedWidth_ || target->h != placedHeight_;
  const std::array<Rgb, 16> palette = FramePalette(surface);
  const bool whole = moved || !SamePalette(palette, shownPalette_);
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  if (moved) {
    Place(target->w, target->h);
    ClearBars(target);
    placedOn_ = target;
    placedWidth_ = target->w;
    placedHeight_ = target->h;
  }
  if (whole) {
    for (size_t entry = 0; entry < argb_.size(); ++entry) argb_[entry] = ArgbOf(palette[entry]);
    shownPalette_ = palette;
  }
  changed_.clear();
  for (int y = 0; y < ScreenHeight; ++y) {
    auto& shown = (*shownPixels_)[y];
    const bool differs = whole || (surface.rowChanged[y] && shown != surface.pixel[y]);
    surface.rowChanged[y] = false;
    if (!differs) continue;
    shown = surface.pixel[y];
    DrawRow(target, surface, y);
    const int top = picture_.y + firstRow_[y];
    const int height = firstRow_[y + 1] - firstRow_[y];
    if (height == 0) continue;
    if (!changed_.empty() && changed_.back().y + changed_.back().h == top) {
      changed_.back().h += height;
    } else {
      changed_.push_back({picture_.x, top, picture_.w, height});
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  stale_ = false;
  if (moved) {
    SDL_UpdateWindowSurface(window_.get());
    return true;
  }
  if (changed_.empty()) return whole;
  SDL_UpdateWindowSurfaceRects(window_.get(), changed_.data(), static_cast<int>(changed_.size()));
  return true;
}
