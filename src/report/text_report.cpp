/*
 * Turns one child's progress into terminal text: a title line, a table of days and a trend line
 * per kind. TextReport decides from the width and the kinds present which columns fit, then builds
 * the header and the rows from the same cell widths so that they line up. Table and trend turn
 * figures into text through the same PercentText and RateText. Colour goes on after the padding is
 * worked out, because its sequences take bytes but no columns. Prose passes through Wrapped; table
 * rows do not, their columns being chosen by width beforehand.
 */
#include "report/text_report.h"

#include <algorithm>
#include <cstdio>

#include "report/calendar_date.h"
#include "report/printable_text.h"
#include "report/share_band.h"

namespace {

// Two blanks and 5 for the share, two blanks and 5 for the rate.
constexpr std::size_t CellWidth = 14;
constexpr const char* Reset = "\x1b[0m";
constexpr const char* Bold = "\x1b[1m";

// Counts bytes, so the text has to be ASCII to line up. Longer text comes back whole; the test
// keeps the unsigned subtraction from wrapping.
std::string RightAligned(std::string_view text, std::size_t width) {
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + std::string(text);
}

// An odd blank goes to the right: 7 letters in 14 columns get 3 before and 4 after.
std::string Centred(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  const std::size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + std::string(text) + std::string(width - text.size() - left, ' ');
}

void TrimRight(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

// The limits lie in BandOfShare alone; Poor leaves the switch so that every path ends in a return.
const char* ShareColour(int percent) {
  switch (BandOfShare(percent)) {
    case ShareBand::Good:
      return "\x1b[32m";  // green
    case ShareBand::Fair:
      return "\x1b[33m";  // yellow
    case ShareBand::Poor:
      break;
  }
  return "\x1b[31m";  // red
}

// The text, padded to width on the left, in the share's colour.
std::string ShareCell(std::optional<int> percent, std::size_t width, const TextStyle& style) {
  const std::string text = PercentText(percent);
  // Past this line the text must not be longer than width, as the subtraction is unsigned; "100 %"
  // just fills the 5 the table gives.
  if (!style.colour || !percent) return RightAligned(text, width);
  return RightAligned("", width - text.size()) + ShareColour(*percent) + text + Reset;
}

std::string Plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Sparkline(const std::vector<int>& percents, const TextStyle& style) {
  static constexpr const char* Blocks[8] = {"\u2581", "\u2582", "\u2583", "\u2584",
                                            "\u2585", "\u2586", "\u2587", "\u2588"};
  std::string line;
  for (const int percent : percents) {
    // 50 and below give block 0, 75 gives 25 * 7 / 50 = 3, and only 100 reaches block 7. A percent
    // above 100 could index past the array.
    const char* block = Blocks[std::max(0, percent - 50) * 7 / 50];
    if (style.colour)
      line += std::string(ShareColour(percent)) + block + Reset;
    else
      line += block;
  }
  // Blanks up to two spans of days keep the names after the sparklines in one column: 3 days get 7
  // blanks. More percents than that would wrap the subtraction.
  line += std::string(2 * TrendDays - percents.size(), ' ');
  return line;
}

// "up from 85 %", "down from 5.0", "the same as before": the two figures as
// they are shown.
std::string Change(const std::string& now, const std::string& before, double nowValue, double beforeValue,
                   const char* unit) {
  // Compares the shown texts, not the values: 6.08 and 6.12 both read "6.1", and "up from 6.1"
  // beside 6.1 would puzzle the reader.
  if (now == before) return "the same as before";
  return std::string(nowValue > beforeValue ? "up" : "down") + " from " + before + unit;
}

}  // namespace

std::string PercentText(std::optional<int> percent) { return percent ? std::to_string(*percent) + " %" : "-"; }

constexpr std::size_t RateCellWidth = 5;

std::string RateText(std::optional<double> perMinute) {
  if (!perMinute) return "-";
  char text[32];
  // snprintf cuts a huge rate at the buffer's end; what is left is still too long for a cell, so
  // RateCell goes on to its shorter forms.
  std::snprintf(text, sizeof text, "%.1f", *perMinute);
  return text;
}

// A rate in the table's five columns: with its decimal while that fits, else
// whole; higher still (only a log changed by hand says so) as ">1e5".
std::string RateCell(std::optional<double> perMinute) {
  std::string text = RateText(perMinute);
  // "999.9" just fits; 1234.6 becomes "1235", and 123456 becomes ">1e5". The "-" of a missing rate
  // returns here too, so the dereference below always has a value.
  if (text.size() <= RateCellWidth) return text;
  char whole[32];
  std::snprintf(whole, sizeof whole, "%.0f", *perMinute);
  text = whole;
  return text.size() <= RateCellWidth ? text : ">1e5";
}

std::string TrendWords(const KindTrend& trend, int32_t newestDay) {
  // The shares are dereferenced below without a test, so a day counted in a trend must bring at
  // least one answer.
  if (trend.recentDays == 0) return "no questions yet";
  const std::optional<int> percent = PercentRight(trend.recent);
  const std::optional<double> rate = PerMinute(trend.recent);
  std::string words = PercentText(percent) + " right";
  const bool compared = trend.earlierDays > 0;
  if (compared) {
    const std::optional<int> before = PercentRight(trend.earlier);
    words += ", " + Change(std::to_string(*percent), std::to_string(*before), *percent, *before, " %");
  }
  // A share can stand without a rate. The rate is compared only if the earlier days have one too;
  // otherwise it stands alone.
  if (rate) {
    words += "; " + RateText(rate) + " a minute";
    const std::optional<double> before = PerMinute(trend.earlier);
    if (compared && before) words += ", " + Change(RateText(rate), RateText(before), *rate, *before, "");
  }
  std::string notes;
  if (!compared) notes = Plural(static_cast<uint64_t>(trend.recentDays), "day", "days") + ", too few to compare";
  // Both notes can apply, and then share one pair of brackets, parted by "; ".
  if (trend.lastDay != newestDay)
    notes += (notes.empty() ? "" : "; ") + std::string("last on ") + IsoDate(trend.lastDay);
  if (!notes.empty()) words += " (" + notes + ")";
  return words;
}

std::string TextReport(const ChildProgress& child, const TextStyle& style, bool allDays) {
  std::string report;
  const std::string name = PrintableText(child.name, style.unicode);
  const std::string shownName = style.colour ? std::string(Bold) + name + Reset : name;
  // front() and back() below need at least one day.
  if (child.days.empty()) return Wrapped(shownName + ": no drills", style.columns, 2);
  report += Wrapped(shownName + ": " + Plural(child.days.size(), "day", "days") + " practised from " +
                        IsoDate(child.days.front().dayNumber) + " to " + IsoDate(child.days.back().dayNumber) + ", " +
                        Plural(child.drills, "drill", "drills"),
                    style.columns, 2) +
            "\n";

  const std::array<bool, KindCount> present = KindsPresent(child.days);
  std::size_t kinds = 0;
  for (const bool kind : present) kinds += kind ? 1 : 0;
  // What a narrower terminal leaves out: the questions a minute first, then
  // the drills and minutes of each day; the date and the shares stay.
  const bool rates = 23 + 14 * kinds <= style.columns;
  // 23 is the date (10), the drills (2 + 6) and the minutes (2 + 3). Four kinds need 23 + 56 = 79
  // columns with rates, 23 + 28 = 51 without, and 10 + 28 = 38 with the date and shares alone.
  const bool dayColumns = rates || 23 + 7 * kinds <= style.columns;
  const std::size_t cellWidth = rates ? CellWidth : 7;
  // The names line starts blank over the day columns, exactly as wide as the units line's start
  // below it.
  std::string names(dayColumns ? 23 : 10, ' ');
  std::string units = dayColumns ? "date        drills  min" : "date      ";
  for (std::size_t k = 0; k < KindCount; ++k) {
    if (!present[k]) continue;
    // Full names are centred over a cell with rates; the narrow cell of 7 takes the short label
    // instead, right-aligned over its share.
    names += rates ? Centred(KindNames[k], CellWidth) : "  " + RightAligned(LogKindLabels[k], 5);
    units += rates ? "  right   /min" : "  right";
  }
  TrimRight(names);
  report += names + "\n" + units + "\n";

  const std::size_t shown = allDays ? child.days.size() : std::min(child.days.size(), TableDays);
  for (std::size_t i = 0; i < shown; ++i) {
    // The days are stored oldest first, so counting back from the end puts the newest on top.
    const DayRecord& day = child.days[child.days.size() - 1 - i];
    std::string row = IsoDate(day.dayNumber);
    // The minutes show "-" when every drill of the day was untimed.
    if (dayColumns)
      row += "  " + RightAligned(std::to_string(day.drills), 6) + "  " +
             RightAligned(day.untimedDrills == day.drills ? "-" : std::to_string(day.minutes), 3);
    for (std::size_t k = 0; k < KindCount; ++k) {
      if (!present[k]) continue;
      // A kind not practised that day still takes its full cell, or the kinds after it would slide
      // left.
      if (!day.kinds[k].present) {
        row += std::string(cellWidth, ' ');
        continue;
      }
      const Figures& figures = day.kinds[k].figures;
      row += "  " + ShareCell(PercentRight(figures), 5, style);
      if (rates) row += "  " + RightAligned(RateCell(PerMinute(figures)), RateCellWidth);
    }
    TrimRight(row);
    report += row + "\n";
  }
  if (shown < child.days.size())
    report +=
        Wrapped("(" + Plural(child.days.size() - shown, "earlier day", "earlier days") + "; --all shows every day)",
                style.columns, 1);

  std::string heading = "The last " + std::to_string(TrendDays) + " days of each kind against the " +
                        std::to_string(TrendDays) + " before";
  heading += style.unicode ? " (a block a day: \u2581 50 % right or less, \u2588 100 %):" : ":";
  report += "\n" + Wrapped(heading, style.columns, 0);
  for (std::size_t k = 0; k < KindCount; ++k) {
    if (!present[k]) continue;
    const KindTrend trend = TrendOf(child, k);
    std::string line = "  ";
    // The blocks need Unicode; without it the line holds the words alone.
    if (style.unicode) line += Sparkline(trend.percents, style) + "  ";
    line += std::string(KindNames[k]) + ": " + TrendWords(trend, child.days.back().dayNumber);
    report += Wrapped(line, style.columns, 4);
  }
  return report;
}
