// The match and round flow, the human's controls, the bottom bar and prompts.
#pragma once

#include <cstdint>

void PressSpacePrompt();
uint8_t ReadKeyTimed();

void EditAngle(int player);
void EditPower(int player, bool displayOnly);
void HandleSpecialKey(uint8_t& key, int player);

void PlayMatch();
void ShowRoundSummary();
