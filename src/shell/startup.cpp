/*
 * Brings the program up once, then goes back and forth between title screen and match without end.
 * Settings are loaded before the loop, so values changed on the title screen carry over to the
 * next title unless R loads the file again. Each picture buffer is given its full size before
 * LoadPictureBlock fills it.
 */
#include "shell/startup.h"

#include <new>

#include "core/game_file.h"
#include "core/game_state.h"
#include "core/pictures.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "settings/settings_file.h"
#include "settings/title_screen.h"
#include "turns/turns.h"

namespace {

// A reservation that cannot be had ends the program with the out-of-memory stop.
void Reserve(std::vector<uint8_t>& buffer, int32_t bytes, uint32_t location) {
  try {
    buffer.assign(static_cast<size_t>(bytes), 0);
  } catch (const std::bad_alloc&) {
    ErrorStop(OutOfMemory, location);
  }
}

}  // namespace

void OpenGraphics() {
  if (PrepareScreen() < 0) {
    ConsoleLine("Graphics Set Up Error.");
    EndProgram(0);
  }
  // Opening can only fail where no display exists, which PrepareScreen already
  // refused; its result is not examined.
  OpenScreen(4, 1);
}

// Each entry is mapped to its own number; entry 6 is only mapped and gets no levels here.
void SetMatchPalette() {
  MapPaletteEntry(0, 0);
  SetPaletteLevels(0, 11, 11, 11);
  MapPaletteEntry(2, 2);
  SetPaletteLevels(2, 10, 95, 19);
  MapPaletteEntry(5, 5);
  SetPaletteLevels(5, 60, 40, 25);
  MapPaletteEntry(13, 13);
  SetPaletteLevels(13, 30, 20, 10);
  MapPaletteEntry(6, 6);
}

void RunFlarnox() {
  ConsoleClear();
  OpenGraphics();
  LoadSettings();
  // Sized for the area from 220,150 to 420,190; the low-energy warning draws this image back at
  // 220,150.
  Reserve(BoxSave, ImageBytes(220, 150, 420, 190), 0x0001'0051);
  Reserve(TitlePicture, TitlePictureBytes, 0x0001'0077);
  LoadPictureBlock(std::string(TitlePictureFile), TitlePictureBytes, TitlePicture);
  Reserve(WinPicture[1], WinPictureBytes, 0x0001'009D);
  LoadPictureBlock(std::string(WinPictureFile[1]), WinPictureBytes, WinPicture[1]);
  Reserve(WinPicture[2], WinPictureBytes, 0x0001'00C3);
  LoadPictureBlock(std::string(WinPictureFile[2]), WinPictureBytes, WinPicture[2]);
  LoadIcon(std::string(IconFile[1]), Icon[1]);
  LoadIcon(std::string(IconFile[2]), Icon[2]);
  for (;;) {
    // Returns only after Enter, as Esc ends the program there.
    TitleScreen();
    CloseScreen();
    // The title's grey palette set all sixteen entries and SetMatchPalette sets levels for four,
    // so it runs on a newly opened screen.
    OpenGraphics();
    SetMatchPalette();
    PlayMatch();
  }
}
