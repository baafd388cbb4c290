// Placeholder until the settings file routines land.
#include "settings/settings.h"
#include "settings/title_screen.h"

int16_t SettingCount = 0;
// Rows are numbered from 1 to MaxSettings, so each array has one element more and element 0 holds
// no row.
std::array<std::string, MaxSettings + 1> SettingName;
std::array<int16_t, MaxSettings + 1> SettingMin{};
std::array<int16_t, MaxSettings + 1> SettingMax{};
std::array<int16_t, MaxSettings + 1> SettingValue{};
// The first row, as rows count from 1.
int16_t SelectedRow = 1;
int16_t PreviousRow = 1;

void LoadSettings() {}
void SaveSettings() {}
void TitleScreen() {}
void DrawSettingsList() {}
void ShowSettingValue(int16_t, int) {}
void SetGreyPalette(uint8_t) {}
