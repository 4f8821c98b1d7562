#pragma once
// One line of RESULTS.TXT as talvek writes it (src/results/results_log.cpp),
// without its line end: the header, the empty line after it, a parameter
// line or a drill summary line. Anything else is not understood.
//
//   Results for TALVEK
//
//    2026 12 22  Quest ( add sub )   min: 1  max: 10  dur: 5  sound: on
//    2026 12 22      add:(12/14) sub:(9/9)
//
// A summary item is the questions posed and the answers given (right plus
// wrong) for one kind; every posed question ends with one right answer, so
// the answers right are the questions posed. The widths of the blank runs are
// not checked (a log tidied in an editor still reads); everything else is.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/question_kinds.h"

// The kinds in the log's order, as the log labels them.
inline constexpr std::array<std::string_view, KindCount> LogKindLabels = KindColumn(&QuestionKind::logLabel);

enum class LogLineKind { Header, Blank, Parameter, Summary, NotUnderstood };

struct SummaryItem {
  bool present = false;  // the kind was enabled in the drill
  int posed = 0;
  int answered = 0;  // at least posed; a 16-bit sum past 32767 is read as the sum
};

struct LogLine {
  LogLineKind kind = LogLineKind::NotUnderstood;
  int32_t dayNumber = 0;  // parameter and summary lines (report/calendar_date.h)
  // A parameter line: the settings in force from this line on.
  std::array<bool, KindCount> enabled{};
  int minNumber = 0;
  int maxNumber = 0;
  int durationMinutes = 0;
  bool soundOn = false;
  // A summary line: one item per kind enabled in the drill, at least one.
  std::array<SummaryItem, KindCount> items{};
};

LogLine ParseLogLine(std::string_view line);
