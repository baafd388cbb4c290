// The 640 x 350, 16-colour drawing surface the game paints and reads back.
// Ground, tanks and the sky target exist only as its pixels, so every rule
// here (clipping, fill borders, pattern alignment) is part of the game.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 350;

// A 6-bit level triple of one palette register.
struct Levels {
  uint8_t red = 0, green = 0, blue = 0;
};

// Everything the display adapter holds: pixels, the 16 palette entries with the
// registers they map to, and the kernel's drawing state.
struct Surface {
  std::array<std::array<uint8_t, ScreenWidth>, ScreenHeight> pixel{};
  std::array<uint8_t, 16> entryRegister{};  // palette entry -> register 0..63
  std::array<Levels, 64> registerLevels{};  // register -> levels 0..63
  int colour = 15;
  int fillPattern = 1;
  int fillColour = 15;
  int textSize = 1;
  int textX = 0, textY = 0;
  bool open = false;
  bool textMode = true;
  // Rows written since a window last took them, so that it redraws only
  // those; a change of the palette marks them all.
  std::array<bool, ScreenHeight> rowChanged{};
};

// The one surface of the program.
extern Surface Screen;

// The levels entry k shows now (low six bits of each level).
Levels EntryLevels(int entry);

// Negative when no display can be had.
int PrepareScreen();
// Only driver 4, mode 1 (EGA 640 x 350, 16 colours) is carried; others give a
// negative result and leave the surface alone.
int OpenScreen(int driver, int mode);
void CloseScreen();
void TextScreen();

void MapPaletteEntry(int entry, int reg);
void SetPaletteLevels(int entry, int red, int green, int blue);

void SetColour(int colour);
// Patterns 0 (empty) to 9; any other pattern leaves the fill as it was.
void SetFill(int pattern, int colour);
// 1 or 2; smaller values act as 1, larger as 2.
void SetTextSize(int size);

void DrawLine(int x1, int y1, int x2, int y2);
// r = 0 draws the centre pixel alone; a negative r draws nothing.
void DrawCircle(int x, int y, int r);
void FillRect(int x1, int y1, int x2, int y2);
void FillRegion(int x, int y, int border);

// 0 outside the surface. Inline: hit tests and the computer player's trial
// flights read pixels by the million, and reading costs no drawing time.
inline int ReadPixel(int x, int y) {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return 0;
  return Screen.pixel[y][x];
}
// Ignored outside the surface; only the low four bits of colour count.
void WritePixel(int x, int y, int colour);
// Every row counts as changed, for a picture that must be redrawn whole.
void MarkAllRowsChanged();

void TextAt(int x, int y, std::string_view text);
void SetTextPos(int x, int y);
void TextHere(std::string_view text);

// Image blocks: width-1 and height-1 as little-endian 16-bit numbers, then per
// row four plane rows (bit 3, 2, 1, 0 of the colour) of (width + 7) / 8 bytes.
// Saturates at the largest int32_t for rectangles too large to ever reserve;
// an empty rectangle (x2 < x1 or y2 < y1) gives 6.
int32_t ImageBytes(int x1, int y1, int x2, int y2);
// Refused (buffer untouched) when the buffer is smaller than ImageBytes, the
// corners are swapped, the block is wider or higher than its header can say,
// or no part of the rectangle lies on the surface. Parts off the surface are
// saved as colour 0.
void SaveRect(int x1, int y1, int x2, int y2, std::span<uint8_t> buffer);
// Never reads past the buffer: a header claiming more rows than the buffer
// holds is drawn only as far as the buffer goes.
void DrawImage(int x, int y, std::span<const uint8_t> buffer);
