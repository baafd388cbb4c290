// Picture and icon files, icon drawing and the message box.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/game_state.h"

void LoadPictureBlock(const std::string& fileName, int size, std::span<uint8_t> buffer);
void LoadIcon(const std::string& fileName, IconImage& icon);
void DrawIcon(int x, int y, const IconImage& icon);
void ShowMessageBox(int player);
