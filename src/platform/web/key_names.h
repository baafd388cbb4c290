// The page's keys named as the shared keyboard table names them. A key is
// known by its place (KeyboardEvent.code), letters by what the layout prints
// on them, as SDL names them; pure, so it can be checked outside a browser.
#pragma once

#include <string_view>

#include "platform/console/backend_only.h"
#include "platform/console/pc_keys.h"

// code and key are the event's fields; None for a key the PC did not have.
KeyId KeyIdForCode(std::string_view code, std::string_view key);

// The event's modifiers; the locks are read from what the key gave, since the
// page is not told them.
KeyModifiers ModifiersOfEvent(KeyId id, std::string_view key, bool shift, bool ctrl, bool alt);

// Alt+Enter and F11 switch the page between fullscreen and windowed, as they
// do the window; the game never sees them.
bool IsFullscreenToggle(std::string_view code, bool alt);
