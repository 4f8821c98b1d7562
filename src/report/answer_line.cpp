/*
 * Turns one line of text into an AnswerLine, reading strictly left to right through a cursor that
 * shrinks as pieces match. The time stamp comes first, then a kind label, two operands, the typed
 * value, right or wrong, the seconds and the try number. The first mismatch ends the parse.
 */
#include "report/answer_line.h"

#include "report/calendar_date.h"

namespace {

// The number readers write value only on success. A failed Literal leaves rest as it was, so
// another word can be tried; a failed Signed may already have taken the minus.
struct Cursor {
  std::string_view rest;

  bool Literal(std::string_view text) {
    if (!rest.starts_with(text)) return false;
    rest.remove_prefix(text.size());
    return true;
  }

  // Exactly count digits.
  bool Digits(std::size_t count, int64_t& value) {
    if (rest.size() < count) return false;
    int64_t result = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (rest[i] < '0' || rest[i] > '9') return false;
      result = result * 10 + (rest[i] - '0');
    }
    rest.remove_prefix(count);
    value = result;
    return true;
  }

  // One to most digits, no sign.
  bool Unsigned(std::size_t most, int64_t& value) {
    std::size_t n = 0;
    int64_t result = 0;
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') {
      // A longer run of digits is refused, not cut: with most 5, 123456 fails. The callers'
      // largest limit, 18, also keeps result within int64_t.
      if (++n > most) return false;
      result = result * 10 + (rest[n - 1] - '0');
    }
    if (n == 0) return false;
    rest.remove_prefix(n);
    value = result;
    return true;
  }

  // A signed decimal of at most most digits.
  bool Signed(std::size_t most, int64_t& value) {
    const bool negative = Literal("-");
    if (!Unsigned(most, value)) return false;
    if (negative) value = -value;
    return true;
  }
};

// "2027-01-03 14:05:07.25"
bool ParseWhen(Cursor& at, AnswerLine& line) {
  int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
  if (!at.Digits(4, year) || !at.Literal("-") || !at.Digits(2, month) || !at.Literal("-") || !at.Digits(2, day) ||
      !at.Literal(" ") || !at.Digits(2, hour) || !at.Literal(":") || !at.Digits(2, minute) || !at.Literal(":") ||
      !at.Digits(2, second) || !at.Literal(".") || !at.Digits(2, hundredths))
    return false;
  if (!IsRealDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)) || hour > 23 || minute > 59 ||
      second > 59)
    return false;
  line.dayNumber = DayNumber(CivilDate{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)});
  // 14:05:07.25 gives ((14 * 60 + 5) * 60 + 7) * 100 + 25 = 5070725.
  line.timeHundredths = static_cast<int32_t>(((hour * 60 + minute) * 60 + second) * 100 + hundredths);
  return true;
}

}  // namespace

AnswerLine ParseAnswerLine(std::string_view text) {
  AnswerLine line;
  if (text == AnswersHeader) {
    line.kind = AnswerLineKind::Header;
    return line;
  }
  Cursor at{text};
  if (!ParseWhen(at, line) || !at.Literal(" ")) return line;
  bool labelled = false;
  for (std::size_t k = 0; k < KindCount && !labelled; ++k)
    if (at.Literal(LogKindLabels[k]) && at.Literal(" ")) {
      line.kindIndex = k;
      labelled = true;
    }
  if (!labelled) return line;
  // Operands fit the drill's 16-bit numbers; a typed value may be longer, as
  // the drill judges the whole number typed.
  int64_t whole = 0, hundredths = 0;
  if (!at.Signed(5, line.a) || !at.Literal(" ") || !at.Signed(5, line.b) || !at.Literal(" ") ||
      !at.Signed(18, line.typed) || !at.Literal(" "))
    return line;
  if (at.Literal("right "))
    line.right = true;
  else if (!at.Literal("wrong "))
    return line;
  // The line must end right after the try number; even a trailing space fails it.
  if (!at.Unsigned(7, whole) || !at.Literal(".") || !at.Digits(2, hundredths) || !at.Literal(" ") ||
      !at.Unsigned(9, line.tryNumber) || !at.rest.empty() || line.tryNumber < 1)
    return line;
  line.secondsHundredths = whole * 100 + hundredths;
  // Set only once everything has matched: a line given up earlier may hold a date or operands
  // already, so check kind before using the other fields.
  line.kind = AnswerLineKind::Answer;
  return line;
}
