/*
 * Turns a surface into a picture file. The pixels are copied and cut down to palette indices, the
 * surface's colours become the palette, and libpng writes both through a stdio stream. The result
 * is true only once that stream has closed without error; a failure after opening removes the
 * path.
 */
#include "journal/png_frame.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <memory>

#include "platform/files/file_handle.h"
#include "platform/surface/frame.h"

namespace {

// Frees both libpng structures on leaving scope. info stays null when either creation fails, so
// testing info alone is enough.
struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;

  PngWriter() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png) info = png_create_info_struct(png);
  }
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
};

// libpng reports failure by a long jump, so nothing here may own anything.
bool Encode(png_structp png, png_infop info, std::FILE* file, const png_color* palette,
            png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WriteFramePng(const std::string& path, const Surface& surface) {
  std::array<png_color, 16> palette;
  const std::array<Rgb, 16> colours = FramePalette(surface);
  for (size_t entry = 0; entry < palette.size(); ++entry) {
    palette[entry] = {colours[entry].red, colours[entry].green, colours[entry].blue};
  }
  // Masking writes to the pixels and the surface is const, hence a copy. rows points into it, so
  // it must outlive Encode.
  auto pixels = std::make_unique<decltype(Surface::pixel)>(surface.pixel);
  std::array<png_bytep, ScreenHeight> rows;
  for (int y = 0; y < ScreenHeight; ++y) {
    // The palette has 16 entries, so only the low four bits may stay: 17 becomes 1.
    for (uint8_t& index : (*pixels)[y]) index &= 15;
    rows[y] = (*pixels)[y].data();
  }

  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  PngWriter writer;
  // release() leaves the closing to fclose, whose result tells of a failed last flush.
  const bool written = writer.info &&
                       Encode(writer.png, writer.info, file.get(), palette.data(), rows.data()) &&
                       std::fclose(file.release()) == 0;
  // A cut-off picture must not be taken for a frame.
  if (!written) std::remove(path.c_str());
  return written;
}
