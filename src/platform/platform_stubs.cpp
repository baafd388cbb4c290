// Placeholder until the surface and console services land.
#include <cstdlib>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/surface.h"

Surface Screen;
// The empty braces give a value-initialised Levels, whatever entry is asked for.
Levels EntryLevels(int) { return {}; }
int PrepareScreen() { return 0; }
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
// Answers 0 even after a WritePixel, which keeps nothing.
int ReadPixel(int, int) { return 0; }
void WritePixel(int, int, int) {}
void TextAt(int, int, std::string_view) {}
void SetTextPos(int, int) {}
void TextHere(std::string_view) {}
// A buffer sized by this is empty, which does no harm here: SaveRect and DrawImage leave their
// spans untouched.
int32_t ImageBytes(int, int, int, int) { return 0; }
void SaveRect(int, int, int, int, std::span<uint8_t>) {}
void DrawImage(int, int, std::span<const uint8_t>) {}

bool KeyWaiting() { return false; }
// Answers at once with the same key each time, so a caller never blocks, although KeyWaiting
// reports none.
uint8_t NextKey() { return 27; }
void WaitMs(int) {}
// The clock stands still and WaitMs returns at once, so a loop waiting for the second to change
// would not end.
int ClockSeconds() { return 0; }
void SeedRandom() {}
int RandomBelow(int) { return 0; }
void SpeakerTone(int) {}
void SpeakerOff() {}
void RunProgram(std::string_view, std::string_view) {}
void ConsoleClear() {}
void ConsoleLine(std::string_view) {}
// Unlike the empty functions around it, this one acts, as does ErrorStop: both end the process
// with the given code.
void EndProgram(int code) { std::exit(code); }
uint8_t UpperCase(uint8_t ch) { return ch; }
void ErrorStop(int code, uint32_t) { std::exit(code); }
void InstallBackend(Backend*) {}
void PushKey(uint8_t, uint8_t) {}
void ClearKeyBuffer() {}
int BufferedKeys() { return 0; }
