// The wall clock's local time of day.
#pragma once

#include <cstdint>

// Milliseconds since local midnight.
int64_t LocalTimeOfDayMs();
