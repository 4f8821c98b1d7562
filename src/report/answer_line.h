#pragma once
// One line of ANSWERS.TXT, without its line end: the header that names the
// format and its version, or one answer given in a drill:
//
//   TALVEK answers 1: date time kind a b typed result seconds try
//   2027-01-03 14:05:07.25 mul 7 8 56 right 3.42 1
//
// The date and time the question was shown, the kind's log label, the two
// operands as the question shows them (a + b, a - b, a x b, a / b), the value
// typed, right or wrong, the seconds from the question to Enter (two
// decimals), and which asking of the question it answered (1 the first, 2
// after one wrong answer, ...). Fields are separated by one blank. Anything
// else, a header of another version too, is not understood.
#include <cstdint>
#include <string_view>

#include "report/log_line.h"

inline constexpr std::string_view AnswersHeader = "TALVEK answers 1: date time kind a b typed result seconds try";

enum class AnswerLineKind { Header, Answer, NotUnderstood };

struct AnswerLine {
  AnswerLineKind kind = AnswerLineKind::NotUnderstood;
  int32_t dayNumber = 0;       // report/calendar_date.h
  int32_t timeHundredths = 0;  // of the day
  std::size_t kindIndex = 0;   // into LogKindLabels
  int64_t a = 0;
  int64_t b = 0;
  int64_t typed = 0;
  bool right = false;
  int64_t secondsHundredths = 0;
  int64_t tryNumber = 1;
};

AnswerLine ParseAnswerLine(std::string_view line);
