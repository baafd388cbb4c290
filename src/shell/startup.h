// The program's entry: start-up and the outer loop between title and match.
#pragma once

// Runs the game on the installed backend; never returns (the program ends from
// the title screen or through an error stop).
[[noreturn]] void RunFlarnox();
void OpenGraphics();
void SetMatchPalette();
