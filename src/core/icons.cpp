#include "core/pictures.h"
#include "platform/surface/surface.h"

void DrawIcon(int x, int y, const IconImage& icon) {
  for (int j = 0; j < 20; ++j) {
    for (int i = 0; i < 38; ++i) {
      const uint8_t colour = icon[static_cast<size_t>(38 * j + i)];
      // Colour 0 is transparent: the icon sits on whatever was drawn before.
      if (colour != 0) WritePixel(x + i, y + j, colour);
    }
  }
}
