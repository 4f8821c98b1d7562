/*
 * Judges a fact by its last askings, and words its question and its grid for display. StateOf, the
 * median, the mean and the count of wrong answers go through Recent, which turns an age into a
 * slot of the ring, and read no further than recentCount. The display functions and IsFact share
 * one numbering of the kinds, where 1 is subtraction and 3 is division.
 */
#include "report/fact_record.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {
// At most 8 times: an insertion sort, in place (std::sort's unrolled first
// pass draws a false array-bounds warning from GCC on arrays this short).
void SortTimes(uint32_t* times, std::size_t count) {
  for (std::size_t i = 1; i < count; ++i)
    for (std::size_t j = i; j > 0 && times[j - 1] > times[j]; --j) std::swap(times[j - 1], times[j]);
}
}  // namespace

const RecentAsking& FactRecord::Recent(std::size_t i) const {
  // recentNext stands one past the newest slot. Adding RecentAskings first keeps the unsigned sum
  // from going below zero: with recentNext 2, i = 3 gives (2 + 8 - 1 - 3) % 8, slot 6.
  return recent[(recentNext + RecentAskings - 1 - i) % RecentAskings];
}

FactState StateOf(const FactRecord& fact, int fluentHundredths) {
  if (fact.recentCount == 0) return FactState::NotAsked;
  const std::size_t count = std::min<std::size_t>(fact.recentCount, StateAskings);
  std::array<uint32_t, StateAskings> times{};
  for (std::size_t i = 0; i < count; ++i) {
    if (!fact.Recent(i).firstRight) return FactState::Missed;
    times[i] = fact.Recent(i).firstHundredths;
  }
  SortTimes(times.data(), count);
  // For two askings the median is their mean.
  const uint32_t median = count % 2 == 1 ? times[count / 2] : (times[count / 2 - 1] + times[count / 2]) / 2;
  // The limit itself still counts as recalled: times of 200 and 401 halve to 300 in whole numbers,
  // which passes a limit of 300.
  return median <= static_cast<uint32_t>(fluentHundredths) ? FactState::Recalled : FactState::Slow;
}

std::optional<uint32_t> MedianHundredths(const FactRecord& fact) {
  if (fact.recentCount == 0) return std::nullopt;
  std::array<uint32_t, RecentAskings> times{};
  for (std::size_t i = 0; i < fact.recentCount; ++i) times[i] = fact.Recent(i).firstHundredths;
  const std::size_t count = fact.recentCount;
  SortTimes(times.data(), count);
  return count % 2 == 1 ? times[count / 2] : (times[count / 2 - 1] + times[count / 2]) / 2;
}

std::optional<uint32_t> MeanHundredths(const FactRecord& fact) {
  if (fact.recentCount == 0) return std::nullopt;
  uint64_t sum = 0;
  for (std::size_t i = 0; i < fact.recentCount; ++i) sum += fact.Recent(i).firstHundredths;
  // Half the count is added so that the division rounds to the nearest: 100 and 101 give 202 / 2 =
  // 101.
  return static_cast<uint32_t>((sum + fact.recentCount / 2) / fact.recentCount);
}

std::size_t RecentWrong(const FactRecord& fact) {
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < fact.recentCount; ++i) wrong += fact.Recent(i).firstRight ? 0 : 1;
  return wrong;
}

bool IsFact(std::size_t kind, FactPlace place) {
  if (place.row < 1 || place.column < 1 || place.row > LargestFactOperand || place.column > LargestFactOperand)
    return false;
  return kind != 1 || place.column <= place.row;
}

std::string QuestionText(std::size_t kind, FactPlace place) {
  const std::string sign = " " + std::string(KindSigns[kind]) + " ";
  // The dividend is built from the place, so the quotient is always whole: row 8, column 7 gives
  // 56 / 8.
  if (kind == 3) return std::to_string(place.row * place.column) + sign + std::to_string(place.row);
  return std::to_string(place.row) + sign + std::to_string(place.column);
}

std::string GridLayoutText(std::size_t kind) {
  const std::string sign = " " + std::string(KindSigns[kind]) + " ";
  return kind == 3 ? "a" + sign + "b = q: b down, q across" : "a" + sign + "b: a down, b across";
}
