/*
 * Adds drills up into one record per day and reads the report's figures off those records.
 * AddDrill finds or makes the day and adds each kind's counts to it. OrderDays must run after the
 * last drill, because TrendOf and NewestDay take the last record for the newest. The days stay in
 * date order, with the index empty, until a drill comes for a missing earlier day.
 */
#include "report/progress.h"

#include <algorithm>

void Figures::Add(const Figures& other) {
  posed += other.posed;
  answered += other.answered;
  timedPosed += other.timedPosed;
  timedMinutes += other.timedMinutes;
}

// The posed questions stand for the right answers: 45 posed and 52 answered give 4500 / 52, so 86.
std::optional<int> PercentRight(const Figures& figures) {
  if (figures.answered == 0) return std::nullopt;
  return static_cast<int>(figures.posed * 100 / figures.answered);
}

std::optional<double> PerMinute(const Figures& figures) {
  if (figures.timedMinutes <= 0) return std::nullopt;
  return static_cast<double>(figures.timedPosed) / figures.timedMinutes;
}

Figures DayRecord::Total() const {
  Figures total;
  for (const KindDay& kind : kinds) total.Add(kind.figures);
  return total;
}

namespace {
// The index entry is made before the push, while the size still equals the new record's place. The
// reference returned holds only until the next append, which can move the records.
DayRecord& NewDay(ChildProgress& progress, int32_t dayNumber) {
  if (!progress.dayIndex.empty()) progress.dayIndex.emplace(dayNumber, progress.days.size());
  progress.days.push_back(DayRecord{});
  progress.days.back().dayNumber = dayNumber;
  progress.lastDayIndex = progress.days.size() - 1;
  return progress.days.back();
}

// The day's record, made when the day is new. Logs run oldest first, so
// nearly always the day is the last one used or a new last one.
DayRecord& DayOf(ChildProgress& progress, int32_t dayNumber) {
  std::vector<DayRecord>& days = progress.days;
  std::size_t& last = progress.lastDayIndex;
  // The bound check is for a child without days, where the place is 0 but no record stands there.
  if (last < days.size() && days[last].dayNumber == dayNumber) return days[last];
  if (progress.dayIndex.empty()) {
    if (last + 1 < days.size() && days[last + 1].dayNumber == dayNumber) return days[++last];
    if (days.empty() || days.back().dayNumber < dayNumber) return NewDay(progress, dayNumber);
    // The last record is not before this day, or a new one would have been made above, so the
    // search cannot end past the last record.
    const auto place = std::lower_bound(days.begin(), days.end(), dayNumber,
                                        [](const DayRecord& day, int32_t number) { return day.dayNumber < number; });
    if (place->dayNumber == dayNumber) {
      last = static_cast<std::size_t>(place - days.begin());
      return *place;
    }
    // A new day before later ones: inserting it would move every later
    // record, for each such day. The days are found by the index instead.
    for (std::size_t i = 0; i < days.size(); ++i) progress.dayIndex.emplace(days[i].dayNumber, i);
  }
  const auto found = progress.dayIndex.find(dayNumber);
  if (found == progress.dayIndex.end()) return NewDay(progress, dayNumber);
  last = found->second;
  return days[last];
}
}  // namespace

void AddDrill(ChildProgress& progress, int32_t dayNumber, std::optional<int> lengthMinutes,
              const std::array<SummaryItem, KindCount>& items) {
  DayRecord& day = DayOf(progress, dayNumber);
  ++progress.drills;
  ++day.drills;
  const bool timed = lengthMinutes && *lengthMinutes > 0;
  if (timed)
    day.minutes += static_cast<uint64_t>(*lengthMinutes);
  else
    ++day.untimedDrills;
  // Summed ahead of the loop below, since each kind's part of the minutes depends on the whole
  // drill's answers.
  uint64_t answeredInDrill = 0;
  for (const SummaryItem& item : items)
    if (item.present) answeredInDrill += static_cast<uint64_t>(item.answered);
  for (std::size_t k = 0; k < KindCount; ++k) {
    const SummaryItem& item = items[k];
    if (!item.present) continue;
    KindDay& kind = day.kinds[k];
    kind.present = true;
    kind.figures.posed += static_cast<uint64_t>(item.posed);
    kind.figures.answered += static_cast<uint64_t>(item.answered);
    // In a 10 minute drill with 30 answers to one kind and 20 to another, they get 6 and 4
    // minutes. A kind without answers gets no minutes, and its posed questions stay out of the
    // timed ones.
    if (timed && item.answered > 0) {
      kind.figures.timedPosed += static_cast<uint64_t>(item.posed);
      kind.figures.timedMinutes +=
          *lengthMinutes * static_cast<double>(item.answered) / static_cast<double>(answeredInDrill);
    }
  }
}

void OrderDays(ChildProgress& progress) {
  if (progress.dayIndex.empty()) return;
  std::sort(progress.days.begin(), progress.days.end(),
            [](const DayRecord& a, const DayRecord& b) { return a.dayNumber < b.dayNumber; });
  // The sort moved the records, so the places in the index no longer hold; emptying it also marks
  // the days as in order again.
  progress.dayIndex = {};
  progress.lastDayIndex = progress.days.size() - 1;
}

std::array<bool, KindCount> KindsPresent(const std::vector<DayRecord>& days) {
  std::array<bool, KindCount> present{};
  for (const DayRecord& day : days)
    for (std::size_t k = 0; k < KindCount; ++k) present[k] = present[k] || day.kinds[k].present;
  return present;
}

// Walks back from the newest day until ten days with answers are found. With seven such days, five
// go to recent and two to earlier.
KindTrend TrendOf(const ChildProgress& progress, std::size_t kind) {
  KindTrend trend;
  std::vector<const Figures*> tried;  // newest first
  for (auto day = progress.days.rbegin(); day != progress.days.rend() && tried.size() < 2 * TrendDays; ++day)
    if (day->kinds[kind].figures.answered > 0) {
      if (tried.empty()) trend.lastDay = day->dayNumber;
      tried.push_back(&day->kinds[kind].figures);
    }
  for (std::size_t i = 0; i < tried.size(); ++i) {
    if (i < TrendDays) {
      trend.recent.Add(*tried[i]);
      ++trend.recentDays;
    } else {
      trend.earlier.Add(*tried[i]);
      ++trend.earlierDays;
    }
  }
  for (auto figures = tried.rbegin(); figures != tried.rend(); ++figures)
    trend.percents.push_back(PercentRight(**figures).value_or(0));
  return trend;
}

std::array<Figures, KindCount> WeekFigures(const ChildProgress& progress, int32_t lastDay) {
  std::array<Figures, KindCount> week{};
  // With lastDay 100, the days 94 to 100 count.
  for (const DayRecord& day : progress.days)
    if (day.dayNumber <= lastDay && day.dayNumber > lastDay - 7)
      for (std::size_t k = 0; k < KindCount; ++k) week[k].Add(day.kinds[k].figures);
  return week;
}

std::optional<int32_t> NewestDay(const std::vector<ChildProgress>& children) {
  std::optional<int32_t> newest;
  for (const ChildProgress& child : children)
    if (!child.days.empty() && (!newest || child.days.back().dayNumber > *newest)) newest = child.days.back().dayNumber;
  return newest;
}
