// ROW=VALUE edits of a settings file: the value of setting row ROW becomes
// VALUE, its label, minimum and maximum and every other byte kept. The golden
// replays, the tests and the measurements set their games up with these, and
// only these (flarnox-headless --set).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What is wrong with the edit; empty for ROW from 1 to 100 and VALUE a whole
// number of at most five digits, with or without a minus.
std::string SettingsEditFault(std::string_view edit);

// Makes the edits, in order, on the bytes of a settings file: the value is the
// last number of the row's numbers line, the file's line 2 x ROW. What is
// wrong, or empty; the bytes are left as they were when something is.
std::string EditSettingsText(std::string& bytes, const std::vector<std::string>& edits);

// The same on the settings file of the game directory, rewritten whole.
std::string EditGameSettings(const std::string& gameDir, const std::vector<std::string>& edits);
