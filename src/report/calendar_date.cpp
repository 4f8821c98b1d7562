/*
 * Turns dates into day numbers and back by integer arithmetic, and reads and writes them as ISO
 * text. ParseIsoDate checks the form and then asks IsRealDate before it calls DayNumber, because
 * DayNumber itself checks nothing. IsoDate goes the other way, through DateOfDayNumber.
 */
#include "report/calendar_date.h"

#include <array>
#include <cstdio>

namespace {
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12 or the index leaves the array; IsRealDate tests the month before it
  // calls this.
  return month == 2 && IsLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}
}  // namespace

bool IsRealDate(int year, int month, int day) {
  return year >= 1 && year <= 65535 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// The days-from-civil algorithm of H. Hinnant: eras of 400 years, years
// counted from March so that the leap day ends the year.
int32_t DayNumber(const CivilDate& date) {
  const int year = date.month <= 2 ? date.year - 1 : date.year;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  // Months count from March as 0, so 1 March is day 0 and 1 January is (153 * 10 + 2) / 5 = 306,
  // the days from March to December.
  const int dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilDate DateOfDayNumber(int32_t dayNumber) {
  const int32_t z = dayNumber + 719468;
  const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int32_t dayOfEra = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the era's last day, 146096, this is (146096
  // - 100 + 4 - 1) / 365 = 399; without the last term it would be 400, a year too far.
  const int32_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int32_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  CivilDate date;
  date.day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  date.month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
  return date;
}

// 1970-01-01 was a Thursday.
int WeekdayOf(int32_t dayNumber) {
  // Day 0 gives 3, Thursday. A remainder keeps the sign, so day -4 gives -1, which becomes 6,
  // Sunday.
  const int32_t shifted = (dayNumber + 3) % 7;
  return shifted < 0 ? shifted + 7 : shifted;
}

std::string IsoDate(int32_t dayNumber) {
  const CivilDate date = DateOfDayNumber(dayNumber);
  char text[24];
  // A year past 9999 takes five digits, a form that ParseIsoDate refuses by its length.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::optional<int32_t> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int fields[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int f = 0; f < 3; ++f)
    for (std::size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      fields[f] = fields[f] * 10 + (text[i] - '0');
    }
  if (!IsRealDate(fields[0], fields[1], fields[2])) return std::nullopt;
  return DayNumber(CivilDate{fields[0], fields[1], fields[2]});
}

const char* MonthAbbreviation(int month) {
  static constexpr std::array<const char*, 12> names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? names[static_cast<std::size_t>(month - 1)] : "?";
}
