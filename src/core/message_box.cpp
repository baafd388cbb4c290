/*
 * Saves the screen under the box to BoxSave before drawing a frame, a body and the player's icon.
 */
#include "core/colours.h"
#include "core/game_state.h"
#include "core/pictures.h"
#include "platform/surface/surface.h"

void ShowMessageBox(int player) {
  SaveRect(220, 150, 420, 190, BoxSave);
  SetFill(1, Colour::Lines);
  FillRect(220, 150, 420, 190);
  SetFill(1, Colour::Bars);
  FillRect(225, 155, 415, 185);
  DrawIcon(233, 161, Icon[static_cast<size_t>(player)]);
}
