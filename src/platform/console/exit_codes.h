// The programs' own exit codes, apart from the game's (console.h) and a
// replay's (journal_backend.h); sysexits' numbers, so scripts can tell them.
#pragma once

// A malformed command line, key script or script file.
inline constexpr int UsageFault = 64;
// A journal, key script or game directory that cannot be read.
inline constexpr int InputMissing = 66;
// A journal, log, frame or game directory that cannot be made or written.
inline constexpr int OutputRefused = 73;
// The game waits for a key where no keyboard can ever give one.
inline constexpr int NoKeyboard = 98;
