// Placeholder until the turn routines land.
#include "turns/turns.h"

void DrawBottomBar() {}
void PressSpacePrompt() {}
uint8_t ReadKeyTimed() { return 13; }
void EditAngle(int) {}
void EditPower(int, bool) {}
void HandleSpecialKey(uint8_t&, int) {}
void PlayMatch() {}
void ShowRoundSummary() {}
