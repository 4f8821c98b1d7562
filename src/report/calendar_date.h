#pragma once
// Dates of the results log as day numbers: days since 1970-01-01 in the
// proleptic Gregorian calendar, so that a day's successor, a week and the
// span between two dates are plain arithmetic, across a year's end too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct CivilDate {
  int year = 1970;  // 1 to 65535, as the log's five-digit field allows
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to the month's last day
};

bool IsRealDate(int year, int month, int day);
int32_t DayNumber(const CivilDate& date);
CivilDate DateOfDayNumber(int32_t dayNumber);
// 0 Monday ... 6 Sunday.
int WeekdayOf(int32_t dayNumber);

// "2027-01-12"; ParseIsoDate takes exactly that form and a real date.
std::string IsoDate(int32_t dayNumber);
std::optional<int32_t> ParseIsoDate(std::string_view text);

// "Jan", "Feb", ... for month 1 to 12.
const char* MonthAbbreviation(int month);
