// The sound library prints several lines to stderr each time it looks for a
// sound card and finds none: at the game's start, after every clip and in
// every clip player. The game tells a missing sound device itself, once.
#pragma once

#include "platform/console/backend_only.h"

// Discards the sound library's own error messages from now on.
void QuietSoundLibrary();
