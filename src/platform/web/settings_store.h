// The settings file in the browser's storage: the game reads and writes
// flarnox3.dat in its directory as ever; a saved copy lives in IndexedDB, so
// S survives a reload and a closed tab.
#pragma once

#include "platform/console/backend_only.h"

// The page's file system: the game directory with the saved settings over
// the defaults. Waits for the browser's storage; the game runs in GameDir.
void PrepareGameDirectory();
// A settings file the game has written since is handed to the browser's storage.
void KeepSettings();

inline constexpr char GameDir[] = "/game";
