// The date and the time of day, in local time. The system's clock is read
// once, at the program's first reading; from then on the time follows the
// system's tick count from that reading. So a step of the system's clock
// while the program runs (a time-sync correction, a change by hand) neither
// ends a drill nor lengthens it, and a drill that crosses midnight still gets
// the next day's date, since the date comes from the same moment as the time.
// The tick count goes on while the machine sleeps, as the system's clock
// does, so the date after a night with the lid closed is the real one. Each
// reading is made local by the time zone's rules for its own moment.
#include "platform/clock.h"

#include <windows.h>

#include <cstdint>

namespace {

constexpr uint64_t HundredNanosecondsPerMillisecond = 10'000;

struct WallClockAnchor {
  ULONGLONG tick_ms;  // the tick count at the reading
  uint64_t wall;      // the system's clock at the same moment, UTC in 100 ns
};

WallClockAnchor ReadAnchor() {
  FILETIME wall;
  GetSystemTimeAsFileTime(&wall);
  const ULONGLONG tick = GetTickCount64();
  return {tick, (static_cast<uint64_t>(wall.dwHighDateTime) << 32) | wall.dwLowDateTime};
}

SYSTEMTIME ReadLocalNow() {
  static const WallClockAnchor anchor = ReadAnchor();
  const uint64_t now = anchor.wall + (GetTickCount64() - anchor.tick_ms) * HundredNanosecondsPerMillisecond;
  const FILETIME utc = {static_cast<DWORD>(now & 0xFFFFFFFF), static_cast<DWORD>(now >> 32)};
  SYSTEMTIME universal = {}, local = {};
  FileTimeToSystemTime(&utc, &universal);
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) local = universal;
  return local;
}

}  // namespace

DateReading GetDate() {
  const SYSTEMTIME now = ReadLocalNow();
  return DateReading{now.wYear, now.wMonth, now.wDay, now.wDayOfWeek};
}

TimeReading GetTime() {
  const SYSTEMTIME now = ReadLocalNow();
  return TimeReading{now.wHour, now.wMinute, now.wSecond, static_cast<uint16_t>(now.wMilliseconds / 10)};
}
