#pragma once
// The drill's clock: the start stamp, the current stamp, and the minutes and
// seconds between them within the hour.
#include <cstdint>
#include <string>

struct ClockStamp {
  uint16_t year = 0, month = 0, day = 0, dayOfWeek = 0;
  uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
  bool operator==(const ClockStamp&) const = default;
};

struct Elapsed {
  int16_t minutes = 0, seconds = 0;  // 0..59 each
};

extern ClockStamp startStamp;
extern ClockStamp currentStamp;
extern Elapsed elapsed;

void MarkStart();
void ElapsedSince();
// Today's date into the date fields of currentStamp (the results log's reads).
void ReadDateIntoCurrentStamp();
std::string FormatMinSec(int16_t minutes, int16_t seconds);
