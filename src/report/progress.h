#pragma once
// A child's progress as the report keeps it: one record per day practised,
// the drills of a day added up, so memory grows with the days and not with
// the lines of the log. And the figures a parent reads off those records:
// the share of answers right and the questions a minute, for a day, for the
// last days practised against the ones before, and for the last week.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/answers_reader.h"
#include "report/log_line.h"

// "addition", "subtraction", "multiplication", "division".
inline constexpr std::array<std::string_view, KindCount> KindNames = KindColumn(&QuestionKind::name);

// Questions posed and answers given for one kind, and of them the part that
// a drill length is known for. A drill's minutes are shared among its kinds
// by the answers given to each, so a kind's questions a minute does not drop
// when another kind joins the drill.
struct Figures {
  uint64_t posed = 0;
  uint64_t answered = 0;
  uint64_t timedPosed = 0;
  double timedMinutes = 0;

  void Add(const Figures& other);
};

// The share of answers right, in whole percent rounded down (so 100 % is a
// day without a wrong answer and a colour's threshold matches the number
// shown); none when nothing was answered.
std::optional<int> PercentRight(const Figures& figures);
// Questions posed a minute; none when no minutes are known.
std::optional<double> PerMinute(const Figures& figures);

struct KindDay {
  bool present = false;  // the kind was enabled in a drill of the day
  Figures figures;
};

struct DayRecord {
  int32_t dayNumber = 0;
  uint32_t drills = 0;
  uint32_t untimedDrills = 0;  // drills with no parameter line of their kinds before them
  uint64_t minutes = 0;        // the lengths of the other drills, added up
  std::array<KindDay, KindCount> kinds{};

  // All kinds together.
  Figures Total() const;
};

// The operands of a parameter line: minimum (at least 1, as the question
// generator draws) to maximum; 0 to 0 when no parameter line enabled the kind.
struct OperandRange {
  int lowest = 0;
  int highest = 0;
};

struct ChildProgress {
  std::string name;             // the directory's name
  std::string logPath;          // as it was opened
  std::vector<DayRecord> days;  // oldest first, one per date (after OrderDays, when drills came out of order)
  uint64_t drills = 0;
  uint64_t skippedLines = 0;      // lines not understood
  uint64_t firstSkippedLine = 0;  // its number, counted from 1
  std::size_t lastDayIndex = 0;   // the day the last drill went to, where the next one most likely goes
  // Once a drill comes before a later day already kept (a log run newest
  // first, or edited by hand), each day's place in days: from then on a new
  // day is appended and OrderDays sorts them once, so such a log costs no
  // more than one in order. Empty while the days are in order.
  std::unordered_map<int32_t, std::size_t> dayIndex;
  // Each kind's range in the last parameter line that enabled it.
  std::array<OperandRange, KindCount> settingsRange{};
  // Every answer, from ANSWERS.TXT beside the log when there is one.
  ChildAnswers answers;
};

// Adds one drill summary line's items to its day; the drill's length is the
// one of the parameter line before it, none when there was none (or when
// that line's length is not a number of minutes).
void AddDrill(ChildProgress& progress, int32_t dayNumber, std::optional<int> lengthMinutes,
              const std::array<SummaryItem, KindCount>& items);
// Puts the days in date order after drills that came out of order; the log
// reader does it at the log's end.
void OrderDays(ChildProgress& progress);

// The kinds enabled in any drill of the given days.
std::array<bool, KindCount> KindsPresent(const std::vector<DayRecord>& days);

inline constexpr int TrendDays = 5;

// One kind's last TrendDays days that it was tried on, against the up to
// TrendDays days before them.
struct KindTrend {
  int recentDays = 0;
  int earlierDays = 0;
  int32_t lastDay = 0;  // the newest of those days
  Figures recent;
  Figures earlier;
  std::vector<int> percents;  // each of those days' share right, oldest first
};

KindTrend TrendOf(const ChildProgress& progress, std::size_t kind);

// Each kind's figures over the seven days up to and including lastDay.
std::array<Figures, KindCount> WeekFigures(const ChildProgress& progress, int32_t lastDay);
// The newest day practised by any of the children, none when none has a drill.
std::optional<int32_t> NewestDay(const std::vector<ChildProgress>& children);
