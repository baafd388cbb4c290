// Placeholder until the picture routines land.
#include "shell/pictures.h"

void LoadPictureBlock(const std::string&, int, std::span<uint8_t>) {}
void LoadIcon(const std::string&, IconImage&) {}
void DrawIcon(int, int, const IconImage&) {}
void ShowMessageBox(int) {}
