// Placeholder until the console services land.
#include <cstdlib>

#include "platform/backend.h"
#include "platform/console.h"

// Answers the console services with fixed values and does no input or output; only EndProgram and
// ErrorStop act, ending the process with the given code.
bool KeyWaiting() { return false; }
// 27 is Esc, given at once even though KeyWaiting reports no key.
uint8_t NextKey() { return 27; }
void WaitMs(int) {}
int ClockSeconds() { return 0; }
void SeedRandom() {}
int RandomBelow(int) { return 0; }
void SpeakerTone(int) {}
void SpeakerOff() {}
void RunProgram(std::string_view, std::string_view) {}
void ConsoleClear() {}
void ConsoleLine(std::string_view) {}
void EndProgram(int code) { std::exit(code); }
uint8_t UpperCase(uint8_t ch) { return ch; }
void ErrorStop(int code, uint32_t) { std::exit(code); }
void InstallBackend(Backend*) {}
void PushKey(uint8_t, uint8_t) {}
void ClearKeyBuffer() {}
int BufferedKeys() { return 0; }
bool DisplayAvailable() { return true; }
void PaceDrawing(int64_t) {}
