#pragma once
// What the report keeps of each fact (one question, such as 7 x 8): counts of
// every asking and answer, and the first answers of its last few askings in a
// small ring, so memory is fixed by the facts and never grows with the
// answers. A fact's state comes from its last askings:
//   recalled  right at the first answer each time, typically (the median)
//             within the fluency time;
//   slow      right at the first answer each time, but slower;
//   missed    a wrong first answer among them;
//   not asked never asked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report/log_line.h"

// The operands the settings dialogue allows, 1 to 20, span each kind's grid.
inline constexpr int LargestFactOperand = 20;
inline constexpr std::size_t FactsPerKind = LargestFactOperand * LargestFactOperand;
// The askings kept per fact, and of them the newest ones that decide its state.
inline constexpr std::size_t RecentAskings = 8;
inline constexpr std::size_t StateAskings = 3;
inline constexpr int DefaultFluentHundredths = 300;

struct RecentAsking {
  uint32_t firstHundredths = 0;  // the time to the first answer
  bool firstRight = false;
};

struct FactRecord {
  uint32_t askings = 0;
  uint32_t answers = 0;  // askings plus the answers after a wrong one
  uint32_t firstRights = 0;
  int32_t lastDay = 0;  // the newest day it was asked
  uint8_t recentCount = 0;
  uint8_t recentNext = 0;
  std::array<RecentAsking, RecentAskings> recent{};

  // The i-th newest asking kept, 0 the newest; i below recentCount.
  const RecentAsking& Recent(std::size_t i) const;
};

enum class FactState { NotAsked, Recalled, Slow, Missed };

FactState StateOf(const FactRecord& fact, int fluentHundredths);
// The median and the mean of the first answers' times of the askings kept.
std::optional<uint32_t> MedianHundredths(const FactRecord& fact);
std::optional<uint32_t> MeanHundredths(const FactRecord& fact);
// The wrong first answers among the askings kept.
std::size_t RecentWrong(const FactRecord& fact);

// A fact's place in its kind's grid: the row and column operands, 1 to 20.
//   addition, multiplication: a rows, b columns (a + b, a x b);
//   subtraction: the number taken from (a) rows, the number taken (b)
//     columns, so only b <= a are facts;
//   division: the divisor rows, the quotient columns (a / b = q: b rows, q columns).
struct FactPlace {
  int row = 0;
  int column = 0;
};

inline std::size_t FactIndex(FactPlace place) {
  return static_cast<std::size_t>((place.row - 1) * LargestFactOperand + (place.column - 1));
}
inline FactPlace PlaceOfIndex(std::size_t index) {
  return FactPlace{static_cast<int>(index / LargestFactOperand) + 1, static_cast<int>(index % LargestFactOperand) + 1};
}
// Whether the place in the kind's grid is a fact (subtraction's upper
// triangle is not).
bool IsFact(std::size_t kind, FactPlace place);
// Each kind's sign as the drill's questions show it.
inline constexpr std::array<std::string_view, KindCount> KindSigns = KindColumn(&QuestionKind::sign);
// The question as the drill shows it: "7 x 8", "12 - 5", "56 / 8".
std::string QuestionText(std::size_t kind, FactPlace place);
// The kind's grid in words: "a x b: a down, b across".
std::string GridLayoutText(std::size_t kind);
