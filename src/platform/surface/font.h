// The 8 x 8 bitmap font of the surface's text.
#pragma once

#include <array>
#include <cstdint>

// One byte per row, top row first, the leftmost pixel in bit 7.
using GlyphRows = std::array<uint8_t, 8>;

// The glyph of a character code: the PC's character set; 0, 32 and 255 are
// blank.
const GlyphRows& Glyph(uint8_t code);
