#include "platform/surface/surface.h"

#include "platform/console/backend.h"
#include "platform/pacing/pace_costs.h"
#include "platform/surface/surface_plot.h"

Surface Screen;

namespace {

constexpr int EgaDriver = 4;
constexpr int EgaHighMode = 1;

// Register n of the EGA shows two bits per primary: the high bit (42) in bits
// 2, 1, 0 and the low bit (21) in bits 5, 4, 3 for red, green, blue.
Levels EgaRegisterLevels(int n) {
  const auto level = [n](int highBit, int lowBit) {
    return static_cast<uint8_t>(42 * ((n >> highBit) & 1) + 21 * ((n >> lowBit) & 1));
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

// The EGA's power-on mapping of the 16 entries (brown is register 20).
constexpr std::array<uint8_t, 16> DefaultEntryRegisters{0,  1,  2,  3,  4,  5,  20, 7,
                                                        56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

int PrepareScreen() {
  return DisplayAvailable() ? 0 : -1;
}

int OpenScreen(int driver, int mode) {
  if (driver != EgaDriver || mode != EgaHighMode) return -1;
  for (auto& row : Screen.pixel) row.fill(0);
  Screen.entryRegister = DefaultEntryRegisters;
  for (int n = 0; n < static_cast<int>(Screen.registerLevels.size()); ++n) {
    Screen.registerLevels[n] = EgaRegisterLevels(n);
  }
  Screen.colour = 15;
  Screen.fillPattern = 1;
  Screen.fillColour = 15;
  Screen.textSize = 1;
  Screen.textX = 0;
  Screen.textY = 0;
  Screen.open = true;
  Screen.textMode = false;
  MarkAllRowsChanged();
  return 0;
}

void CloseScreen() {
  Screen.open = false;
}

void TextScreen() {
  Screen.open = false;
  Screen.textMode = true;
  CurrentBackend().ShowText();
}

Levels EntryLevels(int entry) {
  if (entry < 0 || entry > 15) return {};
  const Levels& levels = Screen.registerLevels[Screen.entryRegister[entry]];
  return {static_cast<uint8_t>(levels.red & 63), static_cast<uint8_t>(levels.green & 63),
          static_cast<uint8_t>(levels.blue & 63)};
}

void MapPaletteEntry(int entry, int reg) {
  if (entry < 0 || entry > 15) return;
  Screen.entryRegister[entry] = static_cast<uint8_t>(reg & 63);
  MarkAllRowsChanged();
}

// The retrace is waited for before the change, so a run of changes shows
// only once it is complete.
void SetPaletteLevels(int entry, int red, int green, int blue) {
  if (entry < 0 || entry > 15) return;
  PacePaletteChange();
  Screen.registerLevels[Screen.entryRegister[entry]] = {static_cast<uint8_t>(red & 63),
                                                        static_cast<uint8_t>(green & 63),
                                                        static_cast<uint8_t>(blue & 63)};
  MarkAllRowsChanged();
}

void MarkAllRowsChanged() {
  Screen.rowChanged.fill(true);
}

void SetColour(int colour) {
  Screen.colour = colour & 15;
}

void SetFill(int pattern, int colour) {
  if (pattern < 0 || pattern >= FillPatternCount) return;
  Screen.fillPattern = pattern;
  Screen.fillColour = colour & 15;
}

void SetTextSize(int size) {
  Screen.textSize = size < 1 ? 1 : size > 2 ? 2 : size;
}

// Paced per call, on the surface or not: a shell above the top of the screen
// still takes its flight step's time.
void WritePixel(int x, int y, int colour) {
  Plot(x, y, colour);
  PaceDrawing(WritePixelCost.For(0));
}
