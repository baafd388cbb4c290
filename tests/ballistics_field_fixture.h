// A small field on the headless surface for the battlefield and ballistics
// tests: default settings, two tanks, an empty sky and hand-painted ground.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/game_state.h"
#include "core/settings_table.h"
#include "platform/surface/surface.h"
#include "shipped_settings.h"
#include "test_backend.h"

class FieldTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    UseShippedSettings();
    // Two humans, and quiet: no speaker, no clips.
    SettingValue[Player2Kind] = 0;
    SettingValue[SpeakerSound] = 0;
    SettingValue[DigitalSound] = 0;
    OpenScreen(4, 1);
    ApplyMatchSettings();
    ResetMatchState();
    ResetRoundState();
    ResetTurnState();
    // The sky target's place, not shown.
    TargetHits = 0;
    TargetX = 320;
    TargetY = 60;
    PlaceTank(1, 10, 250);
    PlaceTank(2, 50, 250);
    HighestGround = 250;
  }

  static void PlaceTank(int p, int column, int16_t y) {
    TankColumn[p] = static_cast<int16_t>(column);
    TankX[p] = static_cast<int16_t>(10 * column + 5);
    TankY[p] = y;
  }

  // Paints straight into the pixels: fixtures cost no drawing time.
  static void Paint(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Screen.pixel[y][x] = static_cast<uint8_t>(colour);
  }
  // Solid ground from row top to the floor across the play area.
  static void GroundFrom(int top) { Paint(1, top, 638, 337, 2); }

  static int Count(int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += Screen.pixel[y][x] == colour;
    return n;
  }

  TestBackend backend;
};
