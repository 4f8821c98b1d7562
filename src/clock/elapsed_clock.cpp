// The drill's clock. Only minutes and seconds take part, so the time counts
// within the hour: after 59:59 it starts again at 00:00.
#include "clock/elapsed_clock.h"

#include "clock/int_to_text.h"
#include "platform/clock.h"

ClockStamp startStamp;
ClockStamp currentStamp;
Elapsed elapsed;

namespace {
void ReadDateInto(ClockStamp& stamp) {
  const DateReading date = GetDate();
  stamp.year = date.year;
  stamp.month = date.month;
  stamp.day = date.day;
  stamp.dayOfWeek = date.dayOfWeek;
}

void ReadTimeInto(ClockStamp& stamp) {
  const TimeReading time = GetTime();
  stamp.hour = time.hour;
  stamp.minute = time.minute;
  stamp.second = time.second;
  stamp.hundredths = time.hundredths;
}

// Two digits for 0 to 9, the plain text otherwise. The two digits are made
// as they are, not by putting "0" in front of a text: g++ 12 inlines that
// insertion with a copy it cannot prove free of overlap and reports a
// -Wrestrict warning that is false (GCC bug 105329), at -O2 and above.
std::string TwoDigits(int16_t value) {
  if (value >= 0 && value <= 9) return {'0', static_cast<char>('0' + value)};
  return IntToText(value);
}
}  // namespace

void MarkStart() {
  ReadDateInto(startStamp);
  ReadTimeInto(startStamp);
}

void ElapsedSince() {
  ReadDateInto(currentStamp);
  ReadTimeInto(currentStamp);
  const int current_second = currentStamp.second, start_second = startStamp.second;
  int seconds = current_second - start_second;
  if (seconds < 0) seconds += 60;
  int minutes = currentStamp.minute - startStamp.minute;
  if (current_second < start_second) minutes -= 1;
  if (minutes < 0) minutes += 60;
  elapsed.seconds = static_cast<int16_t>(seconds);
  elapsed.minutes = static_cast<int16_t>(minutes);
}

void ReadDateIntoCurrentStamp() { ReadDateInto(currentStamp); }

std::string FormatMinSec(int16_t minutes, int16_t seconds) { return TwoDigits(minutes) + ":" + TwoDigits(seconds); }
