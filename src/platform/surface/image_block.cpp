/*
 * Measures, saves and redraws rectangles of the surface as planar image blocks. A caller sizes its
 * buffer with ImageBytes, SaveRect fills it with a header and four bit planes per row, and
 * DrawImage rebuilds the colours from those planes. SaveRect and DrawImage walk the same layout
 * separately, so a change to one must be matched in the other. Each paces its work by the number
 * of pixels in the rows it handled.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

#include "platform/console/backend.h"
#include "platform/pacing/pace_costs.h"
#include "platform/surface/surface_plot.h"

namespace {

constexpr int64_t HeaderBytes = 4;
// The kernel reserves two bytes past the block it keeps.
constexpr int64_t ReservedBytes = 2;
constexpr int64_t Planes = 4;
// The header holds width - 1 and height - 1 in 16 bits each.
constexpr int64_t LargestSide = 65536;

int64_t BytesPerPlaneRow(int64_t width) {
  return (width + 7) / 8;
}

// A 9 x 2 block takes two bytes per plane row: 6 + 4 * 2 * 2 = 22.
int64_t BlockBytes(int64_t width, int64_t height) {
  return HeaderBytes + ReservedBytes + Planes * height * BytesPerPlaneRow(width);
}

void PutLittleEndian16(std::span<uint8_t> buffer, int64_t at, int64_t value) {
  buffer[at] = static_cast<uint8_t>(value & 0xFF);
  buffer[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int64_t GetLittleEndian16(std::span<const uint8_t> buffer, int64_t at) {
  return buffer[at] | (buffer[at + 1] << 8);
}

}  // namespace

int32_t ImageBytes(int x1, int y1, int x2, int y2) {
  const int64_t width = int64_t{x2} - x1 + 1, height = int64_t{y2} - y1 + 1;
  if (width < 1 || height < 1) return HeaderBytes + ReservedBytes;
  if (width > LargestSide || height > LargestSide) return std::numeric_limits<int32_t>::max();
  // Even sides the header can hold may pass the limit: 65536 x 65536 needs 2^31 + 6 bytes.
  return static_cast<int32_t>(
      std::min<int64_t>(BlockBytes(width, height), std::numeric_limits<int32_t>::max()));
}

void SaveRect(int x1, int y1, int x2, int y2, std::span<uint8_t> buffer) {
  const int64_t width = int64_t{x2} - x1 + 1, height = int64_t{y2} - y1 + 1;
  if (width < 1 || height < 1 || width > LargestSide || height > LargestSide) return;
  if (x2 < 0 || x1 >= ScreenWidth || y2 < 0 || y1 >= ScreenHeight) return;
  if (static_cast<int64_t>(buffer.size()) < BlockBytes(width, height)) return;

  const int64_t planeRow = BytesPerPlaneRow(width);
  PutLittleEndian16(buffer, 0, width - 1);
  PutLittleEndian16(buffer, 2, height - 1);
  int64_t at = HeaderBytes;
  for (int64_t row = 0; row < height; ++row) {
    const int64_t y = y1 + row;
    for (int plane = 3; plane >= 0; --plane) {
      for (int64_t byte = 0; byte < planeRow; ++byte) {
        uint8_t bits = 0;
        for (int64_t bit = 0; bit < 8; ++bit) {
          const int64_t column = byte * 8 + bit;
          const int64_t x = x1 + column;
          // Columns past the width pad the last byte with zeros. OnSurface must be tested before
          // the pixel is read, or the index could leave the array.
          const bool set = column < width && OnSurface(x, y) && ((Screen.pixel[y][x] >> plane) & 1);
          bits = static_cast<uint8_t>((bits << 1) | (set ? 1 : 0));
        }
        buffer[at++] = bits;
      }
    }
  }
  // Here at stands just past the last plane byte, on the two reserved bytes that BlockBytes
  // counted.
  buffer[at] = 0;
  buffer[at + 1] = 0;
  PaceDrawing(ImageCost.For(width * height));
}

void DrawImage(int x, int y, std::span<const uint8_t> buffer) {
  int64_t drawn = 0;
  const int64_t size = static_cast<int64_t>(buffer.size());
  if (size >= HeaderBytes) {
    const int64_t width = GetLittleEndian16(buffer, 0) + 1;
    const int64_t height = GetLittleEndian16(buffer, 2) + 1;
    const int64_t planeRow = BytesPerPlaneRow(width);
    const int64_t rowBytes = Planes * planeRow;
    // An image that crosses the left, top or right edge is dropped whole; only the bottom edge
    // clips.
    if (x >= 0 && y >= 0 && x + width - 1 < ScreenWidth) {
      const int64_t rowsHeld = (size - HeaderBytes) / rowBytes;
      // Negative when y lies well below the surface; the loop and the clamp after it then treat it
      // as no rows.
      const int64_t rows = std::min({height, rowsHeld, int64_t{ScreenHeight} - y});
      for (int64_t row = 0; row < rows; ++row) {
        const std::span<const uint8_t> planes =
            buffer.subspan(HeaderBytes + row * rowBytes, rowBytes);
        Screen.rowChanged[y + row] = true;
        for (int64_t column = 0; column < width; ++column) {
          const int64_t byte = column / 8;
          const int shift = 7 - static_cast<int>(column % 8);
          int colour = 0;
          for (int plane = 0; plane < Planes; ++plane) {
            // Planes come highest bit first: bits 1, 0, 1, 0 build 1, 2, 5, 10.
            colour = (colour << 1) | ((planes[plane * planeRow + byte] >> shift) & 1);
          }
          Screen.pixel[y + row][x + column] = static_cast<uint8_t>(colour);
        }
      }
      drawn = std::max<int64_t>(rows, 0) * width;
    }
  }
  PaceDrawing(ImageCost.For(drawn));
}
