// The date and the time of day, in local time. The system's wall clock is
// read once, at the program's first reading; from then on the time follows a
// steady clock from that reading. So a step of the wall clock while the
// program runs (a time-sync correction, a change by hand) neither ends a
// drill nor lengthens it, and a drill that crosses midnight still gets the
// next day's date, since the date comes from the same moment as the time.
// The steady clock also counts the time the machine was suspended, as the
// wall clock does, so the date after a night with the lid closed is the
// real one.
#include "platform/clock.h"

#include <time.h>

#include <cstdint>

namespace {

constexpr int64_t NanosecondsPerSecond = 1'000'000'000;

int64_t Nanoseconds(const struct timespec& at) {
  return static_cast<int64_t>(at.tv_sec) * NanosecondsPerSecond + at.tv_nsec;
}

// The steady clock that counts a suspend, where the system has one.
clockid_t SteadyClock() {
#ifdef CLOCK_BOOTTIME
  struct timespec probe;
  if (clock_gettime(CLOCK_BOOTTIME, &probe) == 0) return CLOCK_BOOTTIME;
#endif
  return CLOCK_MONOTONIC;
}

struct WallClockAnchor {
  clockid_t steadyClock;
  int64_t steady_ns;  // the steady clock at the reading
  int64_t wall_ns;    // the wall clock at the same moment
};

WallClockAnchor ReadAnchor() {
  WallClockAnchor anchor{SteadyClock(), 0, 0};
  struct timespec steady, wall;
  clock_gettime(CLOCK_REALTIME, &wall);
  if (clock_gettime(anchor.steadyClock, &steady) != 0) {  // no steady clock: the wall clock alone
    anchor.steadyClock = CLOCK_REALTIME;
    steady = wall;
  }
  anchor.steady_ns = Nanoseconds(steady);
  anchor.wall_ns = Nanoseconds(wall);
  return anchor;
}

struct LocalNow {
  struct tm fields;
  long nanoseconds;
};

LocalNow ReadLocalNow() {
  static const WallClockAnchor anchor = ReadAnchor();
  struct timespec steady;
  clock_gettime(anchor.steadyClock, &steady);
  const int64_t now_ns = anchor.wall_ns + (Nanoseconds(steady) - anchor.steady_ns);
  const time_t seconds = static_cast<time_t>(now_ns / NanosecondsPerSecond);
  LocalNow local{};
  localtime_r(&seconds, &local.fields);
  local.nanoseconds = static_cast<long>(now_ns % NanosecondsPerSecond);
  return local;
}

}  // namespace

DateReading GetDate() {
  const LocalNow now = ReadLocalNow();
  return DateReading{static_cast<uint16_t>(now.fields.tm_year + 1900), static_cast<uint16_t>(now.fields.tm_mon + 1),
                     static_cast<uint16_t>(now.fields.tm_mday), static_cast<uint16_t>(now.fields.tm_wday)};
}

TimeReading GetTime() {
  const LocalNow now = ReadLocalNow();
  // A leap second reads as the last second of its minute.
  const int second = now.fields.tm_sec > 59 ? 59 : now.fields.tm_sec;
  return TimeReading{static_cast<uint16_t>(now.fields.tm_hour), static_cast<uint16_t>(now.fields.tm_min),
                     static_cast<uint16_t>(second), static_cast<uint16_t>(now.nanoseconds / 10'000'000)};
}
