// Placeholder until the drawing surface lands.
#include "platform/surface.h"

Surface Screen;
Levels EntryLevels(int) { return {}; }
int PrepareScreen() { return 0; }
// Any driver and mode gives 0, and Screen stays as it was.
int OpenScreen(int, int) { return 0; }
void CloseScreen() {}
void TextScreen() {}
void MapPaletteEntry(int, int) {}
void SetPaletteLevels(int, int, int, int) {}
void SetColour(int) {}
void SetFill(int, int) {}
void SetTextSize(int) {}
void DrawLine(int, int, int, int) {}
void DrawCircle(int, int, int) {}
void FillRect(int, int, int, int) {}
void FillRegion(int, int, int) {}
// Reads give 0 even after WritePixel, which stores nothing.
int ReadPixel(int, int) { return 0; }
void WritePixel(int, int, int) {}
void TextAt(int, int, std::string_view) {}
void SetTextPos(int, int) {}
void TextHere(std::string_view) {}
// The size is 0 for every rectangle, and SaveRect writes nothing, so a buffer keeps whatever it
// held before.
int32_t ImageBytes(int, int, int, int) { return 0; }
void SaveRect(int, int, int, int, std::span<uint8_t>) {}
void DrawImage(int, int, std::span<const uint8_t>) {}

