// A small field on the headless surface for the battlefield and ballistics
// tests: default settings, two tanks, an empty sky and hand-painted ground.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/game_state.h"
#include "core/settings_table.h"
#include "platform/surface.h"
#include "test_backend.h"

class FieldTest : public testing::Test {
 protected:
  void SetUp() override {
    SettingCount = 20;
    constexpr int16_t defaults[21] = {0, 0, 3, 0, 3, 1, 1, 3, 9, 1, 1,
                                      0, 0, 0, 5, 1, 0, 1, 0, 1, 1};
    for (int k = 1; k <= 20; ++k) SettingValue[k] = defaults[k];
    OpenScreen(4, 1);
    BlastSize = 1;
    Wind = 0;
    FlightSteps = 0;
    TargetHits = 0;
    TargetX = 320;
    TargetY = 60;
    DirtShot = BoreShot = StrikeShot = TurnSpent = false;
    HudX = {0, 5, 555};
    for (int p = 1; p <= 2; ++p) {
      Energy[p] = 100;
      Destroyed[p] = false;
      Angle[p] = p == 1 ? 75 : 115;
      Power[p] = 450;
    }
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
