// What each drawing operation costs in time on the machine the game was made
// for. The backend paces the picture by these sums, so shell flights, blasts
// and the pulsing prompt run at the speed players knew. Tune here only.
#pragma once

#include <cstdint>

// A cost of perCallUs for the call plus perUnitNs for each unit of work: a
// pixel written on the surface, or a glyph for text.
struct PaceCost {
  int64_t perCallUs = 0;
  int64_t perUnitNs = 0;

  constexpr int64_t For(int64_t units) const { return perCallUs + units * perUnitNs / 1000; }
};

// One trail pixel per flight step: a 2000-step shot takes about 3 s.
inline constexpr PaceCost WritePixelCost{1500, 0};
inline constexpr PaceCost LineCost{0, 40'000};
inline constexpr PaceCost CircleCost{3000, 40'000};
inline constexpr PaceCost FillCost{0, 50};
inline constexpr PaceCost GlyphCost{0, 20'000};
// A palette change waits for the display's vertical retrace; this is what
// makes the pulsing prompt bar visible. Changes made one after another share
// one retrace (PacePaletteChange).
inline constexpr PaceCost PaletteCost{17'000, 0};
inline constexpr PaceCost ImageCost{0, 5};
