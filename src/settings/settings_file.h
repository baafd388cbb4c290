// The settings file flarnox3.dat: read into the table at start-up and on R,
// written back on S.
#pragma once

void LoadSettings();
void SaveSettings();
