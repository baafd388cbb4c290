// Placeholder until the title screen lands.
#include "settings/title_screen.h"

int16_t SelectedRow = 1;
int16_t PreviousRow = 1;

void TitleScreen() {}
void DrawSettingsList() {}
void ShowSettingValue(int16_t, int) {}
void SetGreyPalette(uint8_t) {}
