// What the game benchmarks share: a machine that never sleeps, the shipped
// settings, and a round set up the way the match flow sets one up. The clock
// starts at noon and moves only by the game's waits and drawing work, so every
// run builds the same fields and plays the same match.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "battlefield/battlefield.h"
#include "core/game_state.h"
#include "core/settings_table.h"
#include "platform/console/sleepless_backend.h"
#include "platform/surface/surface.h"
#include "shell/startup.h"
#include "shipped_settings.h"

namespace bench {

// A player at the keyboard who answers every wait with Space and every
// blocking key read with Esc (the last round summary's " Press ESC ").
class Machine final : public SleeplessBackend {
 public:
  int64_t looks = 0;

  // The computer player looks at the keyboard once per trial flight.
  void Look() override { ++looks; }
};

// Blank pictures of the shipped sizes: drawing them costs what the real ones do.
inline void MakePictures() {
  const auto blank = [](int width, int height, int bytes) {
    std::vector<uint8_t> block(static_cast<size_t>(bytes), 0);
    block[0] = static_cast<uint8_t>((width - 1) & 0xFF);
    block[1] = static_cast<uint8_t>((width - 1) >> 8);
    block[2] = static_cast<uint8_t>((height - 1) & 0xFF);
    block[3] = static_cast<uint8_t>((height - 1) >> 8);
    return block;
  };
  BoxSave.assign(static_cast<size_t>(ImageBytes(220, 150, 420, 190)), 0);
  TitlePicture = blank(264, 206, TitlePictureBytes);
  WinPicture[1] = blank(190, 106, WinPictureBytes);
  WinPicture[2] = blank(190, 106, WinPictureBytes);
}

// A freshly opened match screen, as the main loop hands it to the match.
inline void OpenMatchScreen() {
  OpenGraphics();
  SetMatchPalette();
}

// The state the match flow gives a round before it builds the field.
inline void StartRoundState() {
  ApplyMatchSettings();
  ResetMatchState();
  ResetRoundState();
}

// The first round's field of a match that starts at noon.
inline void BuildNoonField(Machine& machine) {
  machine.RestartClock();
  OpenMatchScreen();
  StartRoundState();
  GenerateBattlefield();
  SettleTanks();
}

}  // namespace bench
