// Placeholder until the ballistics routines land.
#include "ballistics/ballistics.h"

// Does nothing on screen: a flight returns an empty FlightEnd at once, and every colour counts as
// a stop.
FlightEnd FlyShell(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, bool, bool) { return {}; }
bool IsStopColour(int) { return true; }
void FireShot(int, int16_t, int16_t) {}
void ImpactBlast(int16_t, int16_t) {}
void DestructionBlast(int16_t, int16_t) {}
void StrikeAtRandom() {}
void HitSkyTarget() {}
