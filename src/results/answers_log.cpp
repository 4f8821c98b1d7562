// ANSWERS.TXT: the drill's answers, kept in a store of fixed capacity and
// appended in one write at the close.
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
  answerStore.answers.clear();
  answerStore.leftOut = 0;
  answerStore.kept = FileExists(AnswersFileName);
}

ClockStamp StampNow() {
  const DateReading date = GetDate();
  const TimeReading time = GetTime();
  return ClockStamp{date.year, date.month,  date.day,    date.dayOfWeek,
                    time.hour, time.minute, time.second, time.hundredths};
}

uint32_t HundredthsBetween(const ClockStamp& from, const ClockStamp& to) {
  const int64_t between =
      (DayNumber(to) - DayNumber(from)) * HundredthsPerDay + HundredthsOfDay(to) - HundredthsOfDay(from);
  if (between <= 0) return 0;
  return between > int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(between);
}

void KeepAnswer(const AnswerRecord& answer) {
  if (!answerStore.kept) return;
  if (answerStore.answers.size() >= AnswerStoreCapacity) {
    ++answerStore.leftOut;
    return;
  }
  answerStore.answers.push_back(answer);
}

namespace {

// The value in exactly that many digits, with leading zeros (the value fits).
void AppendDigits(std::string& text, unsigned value, int digits) {
  char buffer[10];
  for (int i = digits - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  text.append(buffer, static_cast<std::size_t>(digits));
}

void AppendNumber(std::string& text, int64_t value) {
  char buffer[24];
  char* end = buffer + sizeof buffer;
  char* at = end;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--at = '-';
  text.append(at, static_cast<std::size_t>(end - at));
}

// The line, without its line end, at the end of text. Made by hand: a drill's
// thousands of lines are made at its close, while the child waits.
void AppendAnswerLine(std::string& text, const AnswerRecord& answer) {
  const ClockStamp& shown = answer.shown;
  AppendDigits(text, shown.year, 4);
  text += '-';
  AppendDigits(text, shown.month, 2);
  text += '-';
  AppendDigits(text, shown.day, 2);
  text += ' ';
  AppendDigits(text, shown.hour, 2);
  text += ':';
  AppendDigits(text, shown.minute, 2);
  text += ':';
  AppendDigits(text, shown.second, 2);
  text += '.';
  AppendDigits(text, shown.hundredths, 2);
  text += ' ';
  text += FactsOf(answer.kind).logLabel;
  text += ' ';
  AppendNumber(text, answer.first);
  text += ' ';
  AppendNumber(text, answer.second);
  text += ' ';
  AppendNumber(text, answer.typed);
  text += answer.right ? " right " : " wrong ";
  AppendNumber(text, answer.taken_hundredths / 100);
  text += '.';
  AppendDigits(text, answer.taken_hundredths % 100, 2);
  text += ' ';
  AppendNumber(text, answer.tryNumber);
}

}  // namespace

std::string AnswerLine(const AnswerRecord& answer) {
  std::string line;
  AppendAnswerLine(line, answer);
  return line;
}

// The longest line: the date and time (22), the label (3), two numbers and a
// value typed of up to 11 characters each, the result (7), the seconds (11),
// the try (10), the blanks and the line end.
constexpr std::size_t LongestAnswerLine = 22 + 1 + 3 + 3 * 12 + 7 + 11 + 1 + 10 + 2;

std::string AnswerLines(const AnswerStore& store) {
  std::string text;
  text.reserve(store.answers.size() * LongestAnswerLine);
  for (const AnswerRecord& answer : store.answers) {
    AppendAnswerLine(text, answer);
    text += LineEnd;
  }
  return text;
}

bool AppendAnswers() {
  if (!answerStore.kept || answerStore.answers.empty()) return false;
  return AppendWhole(AnswersFileName, AnswerLines(answerStore));
}
