// ANSWERS.TXT: the drill's answers, kept as lines in a store of fixed
// capacity and appended in one write at the close.
#include "results/answers_log.h"

#include <chrono>

#include "platform/clock.h"
#include "platform/files.h"

AnswerStore answerStore;

namespace {
constexpr const char* LineEnd = "\r\n";
constexpr int64_t HundredthsPerDay = 24LL * 60 * 60 * 100;

int64_t DayNumber(const ClockStamp& stamp) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{stamp.year}, month{stamp.month}, std::chrono::day{stamp.day}};
  return day.time_since_epoch().count();
}

int64_t HundredthsOfDay(const ClockStamp& stamp) {
  return ((int64_t{stamp.hour} * 60 + stamp.minute) * 60 + stamp.second) * 100 + stamp.hundredths;
}
}  // namespace

void StartAnswerStore() {
  answerStore.lines.clear();
  answerStore.answers = 0;
  answerStore.leftOut = 0;
  answerStore.kept = FileExists(AnswersFileName);
}

// The date and the time are two readings: where midnight fell between them,
// the date is read again, so that the stamp is never a day out.
ClockStamp StampNow() {
  TimeReading time = GetTime();
  DateReading date = GetDate();
  const TimeReading after = GetTime();
  if (after.hour < time.hour) {
    date = GetDate();
    time = after;
  }
  return ClockStamp{date.year, date.month,  date.day,    date.dayOfWeek,
                    time.hour, time.minute, time.second, time.hundredths};
}

uint32_t HundredthsBetween(const ClockStamp& from, const ClockStamp& to) {
  const int64_t between =
      (DayNumber(to) - DayNumber(from)) * HundredthsPerDay + HundredthsOfDay(to) - HundredthsOfDay(from);
  if (between <= 0) return 0;
  return between > int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(between);
}

namespace {

// The longest line: the date and time (22), the label (3), two numbers and a
// value typed of up to 11 characters each, the result (5), the seconds (13),
// the try (10), the eight blanks and the line end.
constexpr std::size_t LongestAnswerLine = 22 + 3 + 3 * 11 + 5 + 13 + 10 + 8 + 2;

// The value in exactly that many digits, with leading zeros (the value fits).
char* PutDigits(char* at, unsigned value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return at + digits;
}

char* PutNumber(char* at, int64_t value) {
  char reversed[20];
  int length = 0;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    reversed[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *at++ = '-';
  while (length > 0) *at++ = reversed[--length];
  return at;
}

char* PutText(char* at, std::string_view text) {
  for (const char c : text) *at++ = c;
  return at;
}

// The line, without its line end, at `at`, which has room for the longest
// line; returns its end. Made by hand, a few times faster than through a
// format string or a string's appends.
char* PutAnswerLine(char* at, const AnswerRecord& answer) {
  const ClockStamp& shown = answer.shown;
  at = PutDigits(at, shown.year, 4);
  *at++ = '-';
  at = PutDigits(at, shown.month, 2);
  *at++ = '-';
  at = PutDigits(at, shown.day, 2);
  *at++ = ' ';
  at = PutDigits(at, shown.hour, 2);
  *at++ = ':';
  at = PutDigits(at, shown.minute, 2);
  *at++ = ':';
  at = PutDigits(at, shown.second, 2);
  *at++ = '.';
  at = PutDigits(at, shown.hundredths, 2);
  *at++ = ' ';
  at = PutText(at, FactsOf(answer.kind).logLabel);
  *at++ = ' ';
  at = PutNumber(at, answer.first);
  *at++ = ' ';
  at = PutNumber(at, answer.second);
  *at++ = ' ';
  at = PutNumber(at, answer.typed);
  at = PutText(at, answer.right ? " right " : " wrong ");
  at = PutNumber(at, answer.taken_hundredths / 100);
  *at++ = '.';
  at = PutDigits(at, answer.taken_hundredths % 100, 2);
  *at++ = ' ';
  return PutNumber(at, answer.tryNumber);
}

}  // namespace

std::string AnswerLine(const AnswerRecord& answer) {
  char line[LongestAnswerLine];
  return std::string(line, PutAnswerLine(line, answer));
}

void KeepAnswer(const AnswerRecord& answer) {
  if (!answerStore.kept) return;
  if (answerStore.answers >= AnswerStoreCapacity) {
    ++answerStore.leftOut;
    return;
  }
  std::string& lines = answerStore.lines;
  const std::size_t start = lines.size();
  lines.resize(start + LongestAnswerLine);
  char* end = PutText(PutAnswerLine(lines.data() + start, answer), LineEnd);
  lines.resize(static_cast<std::size_t>(end - lines.data()));
  ++answerStore.answers;
}

bool AppendAnswers() {
  if (!answerStore.kept || answerStore.answers == 0) return false;
  return AppendWhole(AnswersFileName, answerStore.lines);
}
