#include "platform/pacing/clock.h"

#include <ctime>

namespace {

constexpr int64_t DayMs = 24 * 3600 * 1000;

}  // namespace

int64_t LocalTimeOfDayMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Looking up the zone costs more than a tight polling loop should pay, and
  // it can only change with the second.
  static time_t zoneSecond = -1;
  static int64_t offsetMs = 0;
  if (now.tv_sec != zoneSecond) {
    tm local{};
    localtime_r(&now.tv_sec, &local);
    offsetMs = static_cast<int64_t>(local.tm_gmtoff) * 1000;
    zoneSecond = now.tv_sec;
  }
  const int64_t utcMs = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
  return ((utcMs + offsetMs) % DayMs + DayMs) % DayMs;
}
