#pragma once
// The date and the time of day.
#include <cstdint>

struct DateReading {
  uint16_t year, month, day, dayOfWeek;
};
struct TimeReading {
  uint16_t hour, minute, second, hundredths;
};

DateReading GetDate();
TimeReading GetTime();
