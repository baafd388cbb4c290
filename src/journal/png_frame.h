// Frames as files: 8-bit indexed PNG, each pixel its colour index 0..15 and
// the palette the 16 colours in effect.
#pragma once

#include <string>

#include "platform/surface/surface.h"

// False when the file cannot be written.
bool WriteFramePng(const std::string& path, const Surface& surface);
