/*
 * Draws and erases a tank with a rim of colour 15.
 */
#include "core/game_state.h"
#include "core/screen.h"
#include "platform/surface.h"

void DrawTank(int player) {
  SetColour(15);
  SetFill(1, TankColor[player]);
  DrawCircle(TankX[player], TankY[player], 10);
  FillRegion(TankX[player], TankY[player], 15);
}

void EraseTank(int player) {
  SetColour(0);
  SetFill(1, 0);
  // The rim bounds this fill, so it must still stand here.
  FillRegion(TankX[player], TankY[player], 15);
  DrawCircle(TankX[player], TankY[player], 10);
}
