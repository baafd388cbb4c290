// Draws the game's pictures and icons with the game's own surface and writes
// them in the formats the game reads:
//   flarnox.tk0  the title picture, a picture block padded to 48001 bytes
//   flarnox.tk3  player 1's round-summary picture, padded to 19001 bytes
//   flarnox.tk4  player 2's round-summary picture, padded to 19001 bytes
//   flarnox.tk1  player 1's icon, 38 x 20 colour bytes, 0 transparent
//   flarnox.tk2  player 2's icon
// With a second directory it also writes PNG frames of the pictures as the
// game shows them, in the palettes they are shown in.
//
//   make_pictures <data directory> [preview directory]
//
// With --icon it writes player 1's icon instead as a square RGBA PNG of SIZE
// pixels for the desktop, smoothly scaled, transparent where the icon is:
//   make_pictures --icon SIZE FILE
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "core/pictures.h"
#include "platform/surface/surface.h"

namespace {

struct Point {
  double x, y;
};

// ---- Shapes on top of the surface's primitives ----

void Span(int x1, int x2, int y, int colour) {
  SetColour(colour);
  DrawLine(x1, y, x2, y);
}

void Disc(double cx, double cy, double rx, double ry, int colour) {
  for (int y = static_cast<int>(std::ceil(cy - ry)); y <= static_cast<int>(std::floor(cy + ry));
       ++y) {
    const double t = (y - cy) / ry;
    const double half = rx * std::sqrt(std::max(0.0, 1.0 - t * t));
    Span(static_cast<int>(std::lround(cx - half)), static_cast<int>(std::lround(cx + half)), y,
         colour);
  }
}

// Fills a polygon by scanlines through the centres of its pixel rows.
void Polygon(const std::vector<Point>& points, int colour) {
  double top = points[0].y, bottom = points[0].y;
  for (const Point& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y) {
    const double sy = y + 0.5;
    std::vector<double> crossings;
    for (size_t i = 0; i < points.size(); ++i) {
      const Point& a = points[i];
      const Point& b = points[(i + 1) % points.size()];
      if ((a.y <= sy) != (b.y <= sy))
        crossings.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      Span(static_cast<int>(std::lround(crossings[i])),
           static_cast<int>(std::lround(crossings[i + 1])) - 1, y, colour);
    }
  }
}

void Outline(const std::vector<Point>& points, int colour) {
  SetColour(colour);
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % points.size()];
    DrawLine(static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
             static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y)));
  }
}

void Bar(Point from, Point to, double width, int colour) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
  Polygon({{from.x + nx, from.y + ny},
           {to.x + nx, to.y + ny},
           {to.x - nx, to.y - ny},
           {from.x - nx, from.y - ny}},
          colour);
}

// Every other pixel of the rectangle in colour, the rest left as it was.
void Checker(int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1 + (y & 1); x <= x2; x += 2) WritePixel(x, y, colour);
  }
}

// A fixed scatter of points, the same on every run.
struct Scatter {
  uint32_t state;
  double Next() {
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 8) & 0xFFFF) / 65536.0;
  }
};

// ---- The tank ----

struct TankLook {
  int body, light, rim, tread, wheel, flag;
};

// A tank in side view standing at (x, y), size pixels per unit (it is 44
// units long), facing right for facing 1 and left for -1, its barrel raised
// by elevation degrees.
void Tank(double x, double y, double size, int facing, double elevation, const TankLook& look,
          bool withFlag) {
  const auto at = [&](double ux, double uy) {
    return Point{x + facing * ux * size, y - uy * size};
  };
  const auto shape = [&](std::initializer_list<std::pair<double, double>> units) {
    std::vector<Point> points;
    for (const auto& [ux, uy] : units) points.push_back(at(ux, uy));
    return points;
  };

  if (withFlag) {
    Bar(at(-8, 18), at(-11, 34), std::max(1.0, 0.8 * size), look.rim);
    Polygon(shape({{-11, 34}, {-22, 31}, {-10.5, 28}}), look.flag);
  }
  const double rad = elevation * std::numbers::pi / 180;
  Bar(at(2, 17), at(2 + 19 * std::cos(rad), 17 + 19 * std::sin(rad)), 2.6 * size, look.rim);
  Bar(at(2, 17), at(2 + 18 * std::cos(rad), 17 + 18 * std::sin(rad)), 1.2 * size, look.light);

  const auto turret = shape({{-10, 13}, {-9, 17}, {-6, 20}, {0, 21}, {6, 20}, {9, 17}, {10, 13}});
  Polygon(turret, look.body);
  Outline(turret, look.rim);
  Polygon(shape({{-7, 17.5}, {-4, 19.5}, {1, 19.8}, {0, 18}}), look.light);

  const auto hull = shape({{-20, 6}, {20, 6}, {23, 10}, {17, 13.5}, {-18, 13.5}, {-21, 10}});
  Polygon(hull, look.body);
  Polygon(shape({{-18, 13.5}, {17, 13.5}, {19, 12}, {-19.5, 12}}), look.light);
  Outline(hull, look.rim);

  const Point left = at(-17, 3.2), right = at(17, 3.2);
  Disc(left.x, left.y, 3.4 * size, 3.4 * size, look.tread);
  Disc(right.x, right.y, 3.4 * size, 3.4 * size, look.tread);
  Polygon(shape({{-17, -0.2}, {17, -0.2}, {17, 6.6}, {-17, 6.6}}), look.tread);
  for (double wx : {-16.0, -8.0, 0.0, 8.0, 16.0}) {
    const Point w = at(wx, 3.2);
    Disc(w.x, w.y, 2.5 * size, 2.5 * size, look.wheel);
    if (size > 1.5) Disc(w.x, w.y, 0.8 * size, 0.8 * size, look.tread);
  }
}

// ---- Ground ----

double Ridge(double x, double base, double a1, double f1, double a2, double f2, double phase) {
  return base + a1 * std::sin(x * f1 + phase) + a2 * std::sin(x * f2 + 2.1 * phase);
}

void Ground(int x1, int x2, int bottom, int colour, double base, double a1, double f1, double a2,
            double f2, double phase, int edge) {
  for (int x = x1; x <= x2; ++x) {
    const int top = static_cast<int>(std::lround(Ridge(x, base, a1, f1, a2, f2, phase)));
    SetColour(colour);
    DrawLine(x, top, x, bottom);
    if (edge >= 0) WritePixel(x, top, edge);
  }
}

// ---- The pictures, drawn at the top-left corner of the surface ----

// Title palette at its finished level: entry i grey 5i, 13 dark red,
// 14 pale yellow, 15 dark blue.
void SetTitlePalette() {
  for (int i = 0; i < 16; ++i) {
    MapPaletteEntry(i, i);
    SetPaletteLevels(i, 5 * i, 5 * i, 5 * i);
  }
  SetPaletteLevels(13, 44, 0, 0);
  SetPaletteLevels(14, 60, 60, 36);
  SetPaletteLevels(15, 0, 0, 28);
}

constexpr int TitleWidth = 264, TitleHeight = 206;

// A night duel: a red tank fires, its shell arcs over the hills and bursts by
// the other tank.
void DrawTitlePicture() {
  const int w = TitleWidth, h = TitleHeight;
  SetFill(1, 0);
  FillRect(0, 0, w - 1, h - 1);
  SetFill(1, 15);
  FillRect(3, 3, w - 4, h - 4);
  // The glow of the battle low in the sky.
  SetFill(9, 13);
  FillRect(3, 104, w - 4, 123);
  SetFill(1, 13);
  FillRect(3, 124, w - 4, 150);

  Scatter stars{7};
  for (int i = 0; i < 70; ++i) {
    const int x = 5 + static_cast<int>(stars.Next() * (w - 10));
    const int y = 5 + static_cast<int>(stars.Next() * 95);
    WritePixel(x, y, i % 5 == 0 ? 14 : (i % 2 ? 12 : 9));
  }
  Disc(212, 34, 15, 15, 14);
  Disc(220, 29, 13, 13, 15);

  Ground(3, w - 4, h - 4, 3, 128, 9, 0.045, 5, 0.11, 0.3, 5);
  Ground(3, w - 4, h - 4, 5, 150, 8, 0.031, 4, 0.083, 1.7, 7);
  Ground(3, w - 4, h - 4, 8, 172, 6, 0.024, 3, 0.07, 4.0, 11);

  const TankLook red{13, 12, 12, 1, 6, 14};
  const TankLook blue{15, 7, 11, 1, 6, 15};
  const double leftY = Ridge(52, 172, 6, 0.024, 3, 0.07, 4.0);
  const double rightY = Ridge(222, 172, 6, 0.024, 3, 0.07, 4.0);
  Tank(52, leftY + 1, 1.45, 1, 48, red, true);
  Tank(222, rightY + 1, 1.2, -1, 30, blue, false);

  // The muzzle and the shell's arc, a dotted trail.
  const double rad = 48 * std::numbers::pi / 180;
  const Point muzzle{52 + (2 + 19 * std::cos(rad)) * 1.45,
                     leftY + 1 - (17 + 19 * std::sin(rad)) * 1.45};
  Disc(muzzle.x + 2, muzzle.y - 2, 4, 3, 14);
  const Point burst{188, rightY - 14};
  const double peak = 22;
  // A dot every four pixels along the arc.
  Point last = muzzle;
  for (int i = 0; i <= 2000; ++i) {
    const double t = i / 2000.0;
    const Point p{muzzle.x + (burst.x - muzzle.x) * t,
                  muzzle.y + (burst.y - muzzle.y) * t - 3.6 * (muzzle.y - peak) * t * (1 - t)};
    if (std::hypot(p.x - last.x, p.y - last.y) < 4) continue;
    WritePixel(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), 14);
    last = p;
  }

  // The burst: rings of fire and flying dirt.
  Scatter debris{31};
  for (int i = 0; i < 40; ++i) {
    const double angle = debris.Next() * std::numbers::pi;
    const double reach = 18 + debris.Next() * 22;
    Point p{burst.x + reach * std::cos(angle), burst.y - reach * std::sin(angle) * 0.8};
    Disc(p.x, p.y, 1.2, 1.2, i % 3 == 0 ? 14 : 10);
  }
  Disc(burst.x, burst.y, 21, 16, 13);
  Disc(burst.x, burst.y - 1, 15, 11, 12);
  Disc(burst.x, burst.y - 2, 9, 7, 14);
}

// The match palette: the entries the match sets over the EGA colours.
void SetMatchLevels() {
  const struct {
    int entry, red, green, blue;
  } levels[] = {{0, 11, 11, 11}, {2, 10, 31, 19}, {5, 60, 40, 25}, {13, 30, 20, 10}};
  for (const auto& l : levels) {
    MapPaletteEntry(l.entry, l.entry);
    SetPaletteLevels(l.entry, l.red, l.green, l.blue);
  }
  MapPaletteEntry(6, 6);
}

constexpr int WinWidth = 190, WinHeight = 106;

// A winner's portrait in the match palette: the player's tank with its flag
// on a green hill under a blue sky.
void DrawWinPicture(int player) {
  const int w = WinWidth, h = WinHeight;
  SetFill(1, 8);
  FillRect(0, 0, w - 1, h - 1);
  SetFill(1, 1);
  FillRect(2, 2, w - 3, h - 3);
  Checker(2, 40, w - 3, 55, 9);
  SetFill(1, 9);
  FillRect(2, 56, w - 3, h - 3);
  SetFill(1, 3);
  FillRect(2, 74, w - 3, h - 3);
  Disc(player == 1 ? 158 : 32, 24, 12, 12, 14);

  Scatter clouds{static_cast<uint32_t>(player * 11)};
  for (int i = 0; i < 4; ++i) {
    const double cx = 20 + clouds.Next() * (w - 40), cy = 12 + clouds.Next() * 30;
    Disc(cx, cy, 12, 4, 15);
    Disc(cx + 7, cy - 3, 7, 4, 15);
  }

  Ground(2, w - 3, h - 3, 2, 88, 5, 0.05, 2, 0.13, player * 1.3, 10);
  const double ground = Ridge(w / 2.0, 88, 5, 0.05, 2, 0.13, player * 1.3);
  Scatter grass{static_cast<uint32_t>(40 + player)};
  for (int i = 0; i < 60; ++i) {
    const int x = 3 + static_cast<int>(grass.Next() * (w - 6));
    const int top = static_cast<int>(std::lround(Ridge(x, 88, 5, 0.05, 2, 0.13, player * 1.3)));
    WritePixel(x, top + 2 + static_cast<int>(grass.Next() * (h - 6 - top)), 10);
  }

  const TankLook red{4, 12, 15, 8, 7, 12};
  const TankLook blue{1, 9, 15, 8, 7, 9};
  Tank(w / 2.0, ground + 3, 2.5, player == 1 ? 1 : -1, 35, player == 1 ? red : blue, true);
}

// The icon, player 1's tank facing right, pixel by pixel: W rim, L light
// body, R body, T tread, G wheel, "." transparent (colour 0). Player 2's
// tank is the mirror image in blue.
constexpr const char* IconRowsFacingRight[20] = {
    "......................................", "...................................WW.",
    "................................WWWLW.", "..............................WWLLWW..",
    "............WWWWWWWW.......WWWLLWW....", "..........WWLLLLLLLLWW...WWLLLWW......",
    ".........WLLLRRRRRRRRWWWWLLWWW........", ".........WLRRRRRRRRRRRRWWWW...........",
    ".........WRRRRRRRRRRRRRRRW............", "...WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW....",
    "..WLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLW..", ".WRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRW.",
    "..WRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRW..", "...WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW...",
    "....TTTTTTTTTTTTTTTTTTTTTTTTTTTTTT....", "...TTGGGTTGGGTTGGGTTGGGTTGGGTTGGGTT...",
    "...TTGTGTTGTGTTGTGTTGTGTTGTGTTGTGTT...", "...TTGGGTTGGGTTGGGTTGGGTTGGGTTGGGTT...",
    "....TTTTTTTTTTTTTTTTTTTTTTTTTTTTTT....", "......................................",
};

void DrawIconTank(int player) {
  SetFill(1, 0);
  FillRect(0, 0, 37, 19);
  const int body = player == 1 ? 4 : 1, light = player == 1 ? 12 : 9;
  for (int j = 0; j < 20; ++j) {
    for (int i = 0; i < 38; ++i) {
      int colour = 0;
      switch (IconRowsFacingRight[j][i]) {
        case 'W':
          colour = 15;
          break;
        case 'L':
          colour = light;
          break;
        case 'R':
          colour = body;
          break;
        case 'T':
          colour = 8;
          break;
        case 'G':
          colour = 7;
          break;
        default:
          break;
      }
      WritePixel(player == 1 ? i : 37 - i, j, colour);
    }
  }
}

// ---- Files ----

bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The surface's rectangle as a picture block in a record of recordBytes.
std::vector<uint8_t> PictureRecord(int width, int height, int recordBytes) {
  std::vector<uint8_t> block(static_cast<size_t>(ImageBytes(0, 0, width - 1, height - 1)));
  SaveRect(0, 0, width - 1, height - 1, block);
  // The saved block ends with two bytes the kernel keeps for itself; the
  // file's record is the block padded with zeros.
  block.resize(static_cast<size_t>(recordBytes), 0);
  return block;
}

IconImage IconFromSurface() {
  IconImage icon{};
  for (int j = 0; j < 20; ++j) {
    for (int i = 0; i < 38; ++i)
      icon[static_cast<size_t>(38 * j + i)] = static_cast<uint8_t>(ReadPixel(i, j));
  }
  return icon;
}

// The rectangle (x, y, width, height) of the surface, each pixel zoom x zoom.
bool WritePng(const std::string& path, int x0 = 0, int y0 = 0, int width = ScreenWidth,
              int height = ScreenHeight, int zoom = 1) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width * zoom),
               static_cast<png_uint_32>(height * zoom), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(width * zoom * 3));
  for (int y = 0; y < height * zoom; ++y) {
    for (int x = 0; x < width * zoom; ++x) {
      const Levels levels = EntryLevels(ReadPixel(x0 + x / zoom, y0 + y / zoom));
      row[static_cast<size_t>(3 * x)] = static_cast<png_byte>(levels.red * 255 / 63);
      row[static_cast<size_t>(3 * x + 1)] = static_cast<png_byte>(levels.green * 255 / 63);
      row[static_cast<size_t>(3 * x + 2)] = static_cast<png_byte>(levels.blue * 255 / 63);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// Player 1's icon, its 36 x 18 visible pixels fitted into a square of size
// pixels; each pixel is the mean of 8 x 8 samples, colour 0 transparent.
bool WriteIconPng(const std::string& path, int size) {
  OpenScreen(4, 1);
  DrawIconTank(1);
  constexpr int Left = 1, Top = 1, Width = 36, Height = 18, Samples = 8;
  const double scale = static_cast<double>(size) / Width;
  const double top = (size - Height * scale) / 2;
  std::vector<png_byte> image(static_cast<size_t>(size * size * 4), 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double red = 0, green = 0, blue = 0, cover = 0;
      for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
          const double u = (x + (sx + 0.5) / Samples) / scale;
          const double v = (y + (sy + 0.5) / Samples - top) / scale;
          if (u < 0 || v < 0 || u >= Width || v >= Height) continue;
          const int colour = ReadPixel(Left + static_cast<int>(u), Top + static_cast<int>(v));
          if (colour == 0) continue;
          const Levels levels = EntryLevels(colour);
          red += levels.red * 255.0 / 63;
          green += levels.green * 255.0 / 63;
          blue += levels.blue * 255.0 / 63;
          cover += 1;
        }
      }
      png_byte* pixel = &image[static_cast<size_t>((y * size + x) * 4)];
      if (cover == 0) continue;
      pixel[0] = static_cast<png_byte>(std::lround(red / cover));
      pixel[1] = static_cast<png_byte>(std::lround(green / cover));
      pixel[2] = static_cast<png_byte>(std::lround(blue / cover));
      pixel[3] = static_cast<png_byte>(std::lround(255 * cover / (Samples * Samples)));
    }
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(size);
  png.height = static_cast<png_uint_32>(size);
  png.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&png, path.c_str(), 0, image.data(), 0, nullptr) != 0;
}

// The title screen's corner with the picture, and a match with the top bar,
// the low-energy box and the round summary.
bool WritePreviews(const std::string& dir) {
  OpenScreen(4, 1);
  SetTitlePalette();
  SetFill(1, 7);
  FillRect(0, 0, 639, 349);
  DrawImage(375, 50, TitlePicture);
  SetColour(15);
  TextAt(424, 264, "   Use Arrow Keys");
  TextAt(424, 280, "   ENTER to Start");
  TextAt(424, 296, "     ESC to Exit");
  TextAt(424, 312, "   S)ave R)estore");
  bool written = WritePng(dir + "/title.png");
  written = WritePng(dir + "/title-zoom.png", 375, 50, TitleWidth, TitleHeight, 3) && written;

  OpenScreen(4, 1);
  SetMatchLevels();
  SetFill(1, 7);
  FillRect(0, 0, 639, 19);
  SetColour(8);
  DrawLine(0, 20, 639, 20);
  DrawIcon(95, 0, Icon[1]);
  DrawIcon(508, 0, Icon[2]);
  SetFill(1, 2);
  FillRect(1, 300, 638, 337);
  BoxSave.assign(static_cast<size_t>(ImageBytes(220, 150, 420, 190)), 0);
  ShowMessageBox(1);
  SetColour(14);
  TextAt(275, 167, "is Low on Energy!");
  written = WritePng(dir + "/match.png") && written;
  written = WritePng(dir + "/icon1-zoom.png", 93, 0, 42, 22, 8) && written;
  written = WritePng(dir + "/icon2-zoom.png", 506, 0, 42, 22, 8) && written;
  written = WritePng(dir + "/box-zoom.png", 215, 145, 210, 50, 3) && written;

  SetFill(1, 8);
  FillRect(100, 75, 540, 270);
  SetFill(1, 7);
  FillRect(110, 85, 530, 260);
  DrawImage(120, 95, WinPicture[1]);
  DrawImage(330, 95, WinPicture[2]);
  SetColour(8);
  TextAt(268, 220, "Turns Left: 2");
  SetColour(0);
  TextAt(127, 210, " Accuracy 33%");
  TextAt(112, 225, "    Games: 1");
  TextAt(112, 240, "    Shots: 3");
  TextAt(396, 210, " Accuracy 0%");
  TextAt(382, 225, "    Games: 0");
  TextAt(382, 240, "    Shots: 2");
  SetColour(15);
  TextAt(280, 248, "Press a Key");
  written = WritePng(dir + "/summary-zoom.png", 100, 75, 441, 196, 2) && written;
  return WritePng(dir + "/summary.png") && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--icon") {
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024 || !WriteIconPng(argv[3], size)) {
      std::fprintf(stderr, "make_pictures: cannot write the %s px icon %s\n", argv[2], argv[3]);
      return 1;
    }
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::fputs("usage: make_pictures <data directory> [preview directory]\n", stderr);
    std::fputs("       make_pictures --icon SIZE FILE\n", stderr);
    return 2;
  }
  const std::string data = argv[1];
  bool written = true;

  OpenScreen(4, 1);
  DrawTitlePicture();
  TitlePicture = PictureRecord(TitleWidth, TitleHeight, TitlePictureBytes);
  written = WriteBytes(data + "/flarnox.tk0", TitlePicture) && written;

  for (int player = 1; player <= 2; ++player) {
    OpenScreen(4, 1);
    DrawWinPicture(player);
    WinPicture[player] = PictureRecord(WinWidth, WinHeight, WinPictureBytes);
    written = WriteBytes(data + "/flarnox.tk" + std::to_string(player + 2), WinPicture[player]) &&
              written;

    OpenScreen(4, 1);
    DrawIconTank(player);
    Icon[player] = IconFromSurface();
    written = WriteBytes(data + "/flarnox.tk" + std::to_string(player), Icon[player]) && written;
  }

  if (argc == 3) written = WritePreviews(argv[2]) && written;
  if (!written) {
    std::fputs("make_pictures: a file could not be written\n", stderr);
    return 1;
  }
  return 0;
}
