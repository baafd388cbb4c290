// The console services: keyboard, clock, waiting, random numbers, the PC
// speaker, launching a program, the text console and ending the program.
// They reach the machine through the installed backend (backend.h).
#pragma once

#include <cstdint>
#include <string_view>

// The characters the game compares keys against.
namespace Key {
inline constexpr uint8_t Backspace = 8, Tab = 9, Enter = 13, Esc = 27, Space = 32;
}  // namespace Key
// The PC's scan codes of the keys without a character that the game knows.
namespace ScanCode {
inline constexpr uint8_t F1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                         PgDn = 81, Ins = 82, Del = 83;
inline constexpr uint8_t CtrlLeft = 115, CtrlRight = 116;
}  // namespace ScanCode

bool KeyWaiting();
// One character; a key without one gives 0 and then its scan code.
uint8_t NextKey();
void WaitMs(int ms);
int ClockSeconds();

void SeedRandom();
// 0..n-1; 0 for n <= 0.
int RandomBelow(int n);

// hz is taken as unsigned 16-bit; 18 or less leaves a sounding tone alone.
void SpeakerTone(int hz);
void SpeakerOff();

// Runs program from the current directory, the command line split at spaces,
// and waits for its end. A program that cannot be run is skipped silently.
void RunProgram(std::string_view program, std::string_view commandLine);

void ConsoleClear();
void ConsoleLine(std::string_view text);
[[noreturn]] void EndProgram(int code);

uint8_t UpperCase(uint8_t ch);

// The input/output error stop: "Runtime error N at XXXX:XXXX." and exit code N.
// location names the failing call site, shown as segment:offset.
[[noreturn]] void ErrorStop(int code, uint32_t location);

// Error codes of the error stop.
inline constexpr int FileNotFound = 2;
inline constexpr int AccessDenied = 5;
inline constexpr int ReadPastEnd = 100;
inline constexpr int DiskWriteError = 101;
inline constexpr int InvalidNumber = 106;
inline constexpr int OutOfMemory = 203;
