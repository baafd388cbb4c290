// Ends of the program asked for from outside. SIGINT and SIGTERM are caught
// and kept until a backend next looks at the keyboard or the clock, which
// then ends the game as Esc does, with 128 + the signal's number. SIGPIPE is
// ignored, so that writing to a closed pipe fails as any write does and the
// game still ends with its own code.
#pragma once

// Installed once by the programs, never by tests, whose runner the signals
// must still end.
void CatchStopSignals();

// The stop signal caught, or 0.
int StopSignalCaught();

// When a stop signal was caught: back to the text screen and the end of the
// program with 128 + its number, once; a signal caught during that end adds
// nothing.
void EndOnStopSignal();

// The signal whose end is under way, or 0: an end from outside the game,
// which a replay does not hold against its journal.
int StopSignalEnding();
