// The title and settings screen.
#pragma once

#include <cstdint>

extern int16_t SelectedRow;
extern int16_t PreviousRow;

void TitleScreen();
void DrawSettingsList();
void ShowSettingValue(int16_t row, int colour);
void SetGreyPalette(uint8_t level);
