// What the tests of turns, the computer player and whole matches share: the
// default settings, a small flat field with both tanks on it, and readers of
// the surface and of the recorded events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "battlefield/battlefield.h"
#include "core/game_state.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/font.h"
#include "platform/surface/surface.h"
#include "shipped_settings.h"
#include "test_backend.h"

// True when every pixel of text's glyphs at (x, y) has the colour.
inline bool ShowsText(int x, int y, std::string_view text, int colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const GlyphRows& glyph = Glyph(static_cast<uint8_t>(text[i]));
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit)
        if ((glyph[row] >> (7 - bit) & 1) &&
            ReadPixel(x + static_cast<int>(i) * 8 + bit, y + row) != colour)
          return false;
  }
  return true;
}

class TurnsTest : public testing::Test {
 protected:
  static constexpr uint8_t Right = ScanCode::Right, Left = ScanCode::Left,
                           CtrlRight = ScanCode::CtrlRight, CtrlLeft = ScanCode::CtrlLeft,
                           Up = ScanCode::Up, Down = ScanCode::Down, Home = ScanCode::Home;
  static constexpr int16_t FieldTop = 300;

  void SetUp() override {
    ASSERT_EQ(OpenScreen(4, 1), 0);
    ResetProgramState();
    UseShippedSettings();
    SettingValue[Player2Kind] = 0;
    ResetMatchState();
    ResetRoundState();
    ResetTurnState();
    // No sky target; a second on the turn timer.
    TargetHits = 0;
    SecondsLeft = 1;
  }

  // Level ground from FieldTop down to the floor, the tanks standing on it.
  void FlatField(int16_t column1 = 10, int16_t column2 = 50) {
    SetFill(1, 2);
    FillRect(1, FieldTop, 638, 337);
    HighestGround = FieldTop;
    PlaceTank(1, column1);
    PlaceTank(2, column2);
    SettleTanks();
  }

  static void PlaceTank(int player, int16_t column) {
    TankColumn[player] = column;
    TankX[player] = static_cast<int16_t>(10 * column + 5);
    TankY[player] = FieldTop - 9;
  }

  static int CountColour(int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += ReadPixel(x, y) == colour;
    return n;
  }

  int TonesOf(int hz) const {
    int n = 0;
    for (const auto& e : backend.events) n += e.kind == TestBackend::Event::Tone && e.value == hz;
    return n;
  }

  std::vector<std::string> ClipsPlayed() const {
    std::vector<std::string> clips;
    for (const auto* run : backend.Runs()) clips.push_back(run->args.back());
    return clips;
  }

  TestBackend backend;
};
