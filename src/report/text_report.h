#pragma once
// The report in the terminal: for one child, a title line, a table of the
// days practised (newest first; the drills of a day added up) with each
// kind's share of answers right and questions a minute, and a trend line per
// kind (its last 5 days against the 5 before). Plain ASCII; with Unicode,
// block sparklines of each kind's last days; with colour, the shares in
// green (at least 90 % right), yellow (at least 75 %) or red (below).
#include <string>
#include <string_view>

#include "report/progress.h"
#include "report/text_layout.h"

struct TextStyle {
  bool unicode = false;
  bool colour = false;
  // The terminal's width: prose is wrapped to it, and the table drops its
  // questions-a-minute columns, then its drills and minutes, to fit it.
  std::size_t columns = DefaultColumns;
};

// The days the table shows unless every day is asked for.
inline constexpr std::size_t TableDays = 10;

std::string TextReport(const ChildProgress& child, const TextStyle& style, bool allDays);

// "addition: 92 % right, up from 85 %; 6.1 a minute, up from 5.0", without
// the kind's name: the words after "addition: ". A note in brackets when
// there are too few days to compare, or when the kind's last day is not the
// child's newest one.
std::string TrendWords(const KindTrend& trend, int32_t newestDay);

// The share right and questions a minute as the table and trend show them:
// "92 %", "6.1"; "-" for none.
std::string PercentText(std::optional<int> percent);
std::string RateText(std::optional<double> perMinute);
