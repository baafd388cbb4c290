// Any bytes as a picture or icon file: LoadPictureBlock and LoadIcon end in
// a loaded buffer or in the error stop 100 with its message. What they load
// is drawn where the game draws it and at places taken from the input, and
// the message box shows the icon and is closed again without a trace;
// DrawImage changes nothing outside the block's own rectangle, and nothing at
// all when the block would reach past the right edge or start off the screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/game_state.h"
#include "core/pictures.h"
#include "fuzz_backend.h"
#include "platform/surface/surface.h"

namespace {

struct Place {
  int x, y;
};

// A place near or beyond the screen's edges, from two bytes of the input.
Place PlaceFrom(const uint8_t* data, size_t size, size_t at) {
  const auto byte = [&](size_t i) { return i < size ? int{data[i]} : 0; };
  return {byte(at) * 3 - 100, byte(at + 1) * 2 - 60};
}

using Pixels = decltype(Screen.pixel);

const Pixels& Background() {
  static const Pixels background = [] {
    Pixels pixels{};
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x)
        pixels[y][x] = static_cast<uint8_t>((x * 7 + y * 3) % 16);
    }
    return pixels;
  }();
  return background;
}

// True when row y outside columns left..right still shows the background; a
// range that misses the screen leaves the whole row to compare.
bool RowUntouchedOutside(int y, int left, int right) {
  const uint8_t* now = Screen.pixel[y].data();
  const uint8_t* was = Background()[y].data();
  if (right < left || right < 0 || left >= ScreenWidth) {
    return std::memcmp(now, was, ScreenWidth) == 0;
  }
  const int from = std::max(left, 0), to = std::min(right, ScreenWidth - 1);
  return std::memcmp(now, was, from) == 0 &&
         std::memcmp(now + to + 1, was + to + 1, ScreenWidth - 1 - to) == 0;
}

void CheckDrawImage(Place at, const std::vector<uint8_t>& block) {
  Screen.pixel = Background();
  DrawImage(at.x, at.y, block);
  const int width = (block[0] | (block[1] << 8)) + 1;
  const int height = (block[2] | (block[3] << 8)) + 1;
  const bool shown = at.x >= 0 && at.y >= 0 && at.x + width - 1 < ScreenWidth;
  for (int y = 0; y < ScreenHeight; ++y) {
    const bool blockRow = shown && y >= at.y && y < at.y + height;
    if (!RowUntouchedOutside(y, at.x, blockRow ? at.x + width - 1 : at.x - 1)) {
      Fault("DrawImage drew outside its block");
    }
    for (int x = 0; blockRow && x < ScreenWidth; ++x) {
      if (Screen.pixel[y][x] > 15) Fault("a pixel beyond colour 15");
    }
  }
}

void CheckDrawIcon(Place at, const IconImage& icon) {
  Screen.pixel = Background();
  DrawIcon(at.x, at.y, icon);
  for (int y = 0; y < ScreenHeight; ++y) {
    const int j = y - at.y;
    const bool iconRow = j >= 0 && j < 20;
    if (!RowUntouchedOutside(y, at.x, iconRow ? at.x + 37 : at.x - 1)) {
      Fault("DrawIcon drew outside the icon");
    }
    for (int i = 0; iconRow && i < 38; ++i) {
      const int x = at.x + i;
      if (x < 0 || x >= ScreenWidth) continue;
      const uint8_t c = icon[static_cast<size_t>(38 * j + i)];
      const int expected = c != 0 ? c & 15 : Background()[y][x];
      if (Screen.pixel[y][x] != expected) Fault("DrawIcon drew a wrong pixel");
    }
  }
}

// The message box with the loaded icon, closed as the game closes it, leaves
// the screen exactly as it found it.
void CheckMessageBoxRestores(const IconImage& icon) {
  Screen.pixel = Background();
  BoxSave.assign(static_cast<size_t>(ImageBytes(220, 150, 420, 190)), 0);
  Icon[1] = icon;
  ShowMessageBox(1);
  DrawImage(220, 150, BoxSave);
  if (Screen.pixel != Background()) Fault("the message box left a mark");
}

// True when the file loaded; a short file must end in the error stop 100.
template <typename Load>
bool Loaded(FuzzBackend& machine, size_t fileSize, size_t wanted, Load load) {
  try {
    load();
  } catch (const FuzzBackend::Stopped& stop) {
    if (stop.code != 100 || fileSize >= wanted) Fault("wrong error stop for a picture file");
    ExpectErrorStopLine(machine.lastLine, stop.code);
    return false;
  }
  if (fileSize < wanted) Fault("a short picture file was accepted");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratchDirectory scratch;
  FuzzBackend machine;
  WriteWholeFile("flarnox.tk0", data, size);
  const Place random[] = {PlaceFrom(data, size, 4), PlaceFrom(data, size, 6)};

  std::vector<uint8_t> title(TitlePictureBytes);
  if (Loaded(machine, size, TitlePictureBytes,
             [&] { LoadPictureBlock("flarnox.tk0", TitlePictureBytes, title); })) {
    for (Place at : {Place{375, 50}, random[0], random[1]}) CheckDrawImage(at, title);
  }

  std::vector<uint8_t> win(WinPictureBytes);
  if (Loaded(machine, size, WinPictureBytes,
             [&] { LoadPictureBlock("flarnox.tk0", WinPictureBytes, win); })) {
    for (Place at : {Place{120, 95}, Place{330, 95}, random[0], random[1]}) CheckDrawImage(at, win);
  }

  IconImage icon{};
  if (Loaded(machine, size, IconBytes, [&] { LoadIcon("flarnox.tk0", icon); })) {
    for (Place at : {Place{95, 0}, Place{508, 0}, Place{233, 161}, random[0], random[1]}) {
      CheckDrawIcon(at, icon);
    }
    CheckMessageBoxRestores(icon);
  }
  return 0;
}
