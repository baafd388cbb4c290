#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/console/backend.h"
#include "platform/pacing/pace_costs.h"
#include "platform/surface/font.h"
#include "platform/surface/surface_plot.h"

namespace {

constexpr int GlyphSize = 8;

// Draws the set pixels of one glyph, each as a size x size block, with the
// glyph's top-left corner at (x, y). True when any part of its cell lies on
// the surface.
bool DrawGlyph(int64_t x, int64_t y, uint8_t code, int size) {
  const int64_t cell = int64_t{GlyphSize} * size;
  if (x + cell <= 0 || x >= ScreenWidth || y + cell <= 0 || y >= ScreenHeight) return false;
  const GlyphRows& glyph = Glyph(code);
  for (int row = 0; row < GlyphSize; ++row) {
    for (int column = 0; column < GlyphSize; ++column) {
      if (!((glyph[row] >> (7 - column)) & 1)) continue;
      for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) {
          Plot(x + column * size + dx, y + row * size + dy, Screen.colour);
        }
      }
    }
  }
  return true;
}

// Draws the text left to right from (x, y) and returns its width in pixels.
int64_t DrawText(int x, int y, std::string_view text) {
  const int size = Screen.textSize;
  const int64_t advance = int64_t{GlyphSize} * size;
  int64_t glyphsShown = 0;
  int64_t left = x;
  for (char c : text) {
    glyphsShown += DrawGlyph(left, y, static_cast<uint8_t>(c), size);
    left += advance;
  }
  PaceDrawing(GlyphCost.For(glyphsShown));
  return left - x;
}

}  // namespace

void TextAt(int x, int y, std::string_view text) {
  DrawText(x, y, text);
}

void SetTextPos(int x, int y) {
  Screen.textX = x;
  Screen.textY = y;
}

void TextHere(std::string_view text) {
  const int64_t moved = Screen.textX + DrawText(Screen.textX, Screen.textY, text);
  Screen.textX = static_cast<int>(std::min<int64_t>(moved, std::numeric_limits<int>::max()));
}
