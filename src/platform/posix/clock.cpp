// The date and the time of day from the system clock, in local time.
#include "platform/clock.h"

#include <time.h>

namespace {

struct LocalNow {
  struct tm fields;
  long nanoseconds;
};

LocalNow ReadLocalNow() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  LocalNow local{};
  localtime_r(&now.tv_sec, &local.fields);
  local.nanoseconds = now.tv_nsec;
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
