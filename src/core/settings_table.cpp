/*
 * Storage for the settings table; the extra element makes indexes 1 to MaxSettings valid.
 */
#include "core/settings_table.h"

int16_t SettingCount = 0;
std::array<std::string, MaxSettings + 1> SettingName;
std::array<int16_t, MaxSettings + 1> SettingMin{};
std::array<int16_t, MaxSettings + 1> SettingMax{};
std::array<int16_t, MaxSettings + 1> SettingValue{};
