// The title and settings screen.
#pragma once

#include <cstdint>

// The row the selection bar is on. TitleScreen, the Up and Down keys. Title screen.
extern int16_t SelectedRow;
// The row the bar was on before the last key, to be drawn plain again. TitleScreen.
// Title screen.
extern int16_t PreviousRow;

void TitleScreen();
void DrawSettingsList();
void ShowSettingValue(int16_t row, int colour);
void SetGreyPalette(uint8_t level);
