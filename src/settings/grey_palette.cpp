#include "platform/surface/surface.h"
#include "settings/title_screen.h"

void SetGreyPalette(uint8_t level) {
  for (int i = 0; i <= 15; ++i) {
    MapPaletteEntry(i, i);
    SetPaletteLevels(i, i * level, i * level, i * level);
  }
  // The finished screen brings out the banner, the selected value and the
  // labels in colour; the levels wrap to 6 bits.
  if (level >= 5) {
    SetPaletteLevels(13, 236, 0, 0);
    SetPaletteLevels(14, 252, 252, 36);
    SetPaletteLevels(15, 0, 0, 220);
  }
}
