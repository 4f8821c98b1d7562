/*
 * Draws a child's progress as SVG text: a calendar of coloured day cells, line charts of the share
 * right and of the speed, and a small bar for one share. The helpers at the top write single
 * elements, and the drawing functions append them in painting order, so what comes later covers
 * what came before. Both line charts go through LineChart: SeriesOf turns the day records into
 * points, and TimeAxis and Y place them. The calendar and the charts rely on the days being in
 * date order, one record per date.
 */
#include "report/svg_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "report/calendar_date.h"
#include "report/share_band.h"
#include "report/text_report.h"

namespace {

// A coordinate with at most two decimals: 12.50 becomes "12.5" and 100.00 becomes "100". With two
// decimals printed, the zeros stripped end at the point at the latest, so those of the whole part
// stay.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string result = text;
  while (result.back() == '0') result.pop_back();
  if (result.back() == '.') result.pop_back();
  return result;
}

// For a reader's eyes, with one decimal at most: 12.04 is shown as "12" and 7.25 keeps one
// decimal.
std::string NumberShown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string result = text;
  if (result.size() > 2 && result.compare(result.size() - 2, 2, ".0") == 0) result.resize(result.size() - 2);
  return result;
}

// The text goes into the markup as it is, so it must hold no markup characters. Anything in extra
// starts with a space, because it follows the last attribute directly; the same holds for Rect and
// Line.
std::string Text(double x, double y, std::string_view text, std::string_view anchor = "start",
                 std::string_view extra = "") {
  return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" text-anchor=\"" + std::string(anchor) + "\"" +
         std::string(extra) + ">" + std::string(text) + "</text>";
}

// A title becomes a child element, which browsers show as a tooltip, so the rectangle then needs a
// closing tag of its own.
std::string Rect(double x, double y, double width, double height, std::string_view fill, std::string_view extra = "",
                 std::string_view title = "") {
  std::string rect = "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(width) + "\" height=\"" +
                     Number(height) + "\" fill=\"" + std::string(fill) + "\"" + std::string(extra);
  if (title.empty()) return rect + "/>";
  return rect + "><title>" + std::string(title) + "</title></rect>";
}

std::string Line(double x1, double y1, double x2, double y2, std::string_view stroke, std::string_view extra = "") {
  return "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) + "\" y2=\"" + Number(y2) +
         "\" stroke=\"" + std::string(stroke) + "\"" + std::string(extra) + "/>";
}

// Leaves the svg element open; the caller appends the closing tag after its last element. The view
// box has the size of the picture, so one unit is one pixel.
std::string Open(int width, int height, std::string_view label) {
  return "<svg width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
         std::to_string(width) + " " + std::to_string(height) + "\" role=\"img\" aria-label=\"" + std::string(label) +
         "\">";
}

std::string DayLabel(int32_t dayNumber) {
  const CivilDate date = DateOfDayNumber(dayNumber);
  return std::to_string(date.day) + " " + MonthAbbreviation(date.month);
}

// ---- the calendar ----

constexpr int CalendarLeft = 34;  // room for the weekday names
constexpr int CalendarTop = 18;   // room for the month names
// Month names, seven weekday cells and a gap of 12 before the next row or the legend.
constexpr int CalendarRowHeight = CalendarTop + 7 * CalendarPitch + 12;

// ---- the line charts ----

constexpr int ChartLeft = 58;
// The space above the plot holds the legend, and the 40 below it the date labels.
constexpr int ChartTop = 34;
constexpr int ChartWidth = ChartLeft + PlotWidth + 20;
constexpr int ChartHeight = ChartTop + PlotHeight + 40;

// Maps day numbers to x inside the plot, with an inset at both sides so that the first and last
// points are not cut by its edge.
struct TimeAxis {
  int32_t first = 0;
  int32_t last = 0;

  double X(int32_t dayNumber) const {
    // A single day has no span to divide by, so it goes in the middle.
    if (last == first) return ChartLeft + PlotWidth / 2.0;
    return ChartLeft + PlotInsetX + (PlotWidth - 2.0 * PlotInsetX) * (dayNumber - first) / (last - first);
  }
};

// SVG's y grows downwards, hence the 1 minus: a value equal to top lands at the upper inset and 0
// at the lower one. The top must be above 0.
double Y(double value, double top) {
  return ChartTop + PlotInsetY + (PlotHeight - 2.0 * PlotInsetY) * (1.0 - value / top);
}

// The dates to mark under the time axis: days, weeks, months or years, at
// most about eight of them.
std::vector<std::pair<int32_t, std::string>> DateTicks(const TimeAxis& axis) {
  std::vector<std::pair<int32_t, std::string>> ticks;
  const int32_t span = axis.last - axis.first;
  if (span <= 56) {
    // A span of 8 days marks each day, 16 every second day and 56 every Monday, so at most nine
    // dates in each case.
    const int step = span <= 8 ? 1 : span <= 16 ? 2 : 7;
    int32_t day = axis.first;
    if (step == 7)
      while (WeekdayOf(day) != 0) ++day;  // Mondays
    for (; day <= axis.last; day += step) ticks.emplace_back(day, DayLabel(day));
    return ticks;
  }
  const CivilDate first = DateOfDayNumber(axis.first);
  const int months = span <= 250 ? 1 : span <= 500 ? 2 : span <= 800 ? 3 : span <= 1500 ? 6 : 12 * (1 + span / 3000);
  int year = first.year;
  // Starts with the month after the first day's, so no tick falls before the axis begins.
  int month = first.month + 1;
  if (month > 12) {
    month = 1;
    ++year;
  }
  // Moves on to a month that fits the step counted from January: a step of 3 gives January, April,
  // July and October, and a step of whole years waits for January. The same months are thus marked
  // whatever day the log starts on.
  while (months >= 12 ? month != 1 : (month - 1) % months != 0) {
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  // The first label and each January carry the year. A span of 400 days from 15 February 2023
  // gives March 2023, May, July, September, November, January 2024 and March.
  bool yearShown = false;
  for (;;) {
    const int32_t day = DayNumber(CivilDate{year, month, 1});
    if (day > axis.last) break;
    std::string label;
    if (months >= 12)
      label = std::to_string(year);
    else if (month == 1 || !yearShown)
      label = std::string(MonthAbbreviation(month)) + " " + std::to_string(year);
    else
      label = MonthAbbreviation(month);
    yearShown = true;
    ticks.emplace_back(day, label);
    month += months;
    // A loop and not a single test, since a step of several years adds 24 months or more at once.
    while (month > 12) {
      month -= 12;
      ++year;
    }
  }
  return ticks;
}

// A point of a day: its value is the part over the whole (questions right
// over answers, in percent; questions over minutes), kept apart so that days
// can be pooled.
struct Point {
  int32_t day = 0;
  double part = 0;
  double whole = 0;
  double scale = 1;
  // The whole must not be 0; SeriesOf makes points only for days where it is above that.
  double Value() const { return scale * part / whole; }
};

// The points may be empty, for a kind that was enabled but has no usable day; it still gets its
// place in the legend.
struct Series {
  std::size_t kind = 0;
  std::vector<Point> points;
};

// For each point, the days of the week up to it pooled: what a long span of
// daily points, each one noisy, means at a glance.
std::vector<Point> WeekPooled(const std::vector<Point>& points) {
  // A sliding window: each point is added once and taken out once, so the work grows with the
  // points alone. Pooling weighs a day by its answers: 9 right of 10 and 10 of 40 make 19 of 50,
  // so 38 %, where the mean of 90 % and 25 % would be 57.5 %.
  std::vector<Point> pooled;
  std::size_t from = 0;
  double part = 0, whole = 0;
  for (const Point& point : points) {
    part += point.part;
    whole += point.whole;
    // The current point is never seven days before itself, so the loop stops there at the latest
    // and needs no bound check. The points must be in date order.
    while (points[from].day <= point.day - 7) {
      part -= points[from].part;
      whole -= points[from].whole;
      ++from;
    }
    Point week = point;
    week.part = part;
    week.whole = whole;
    pooled.push_back(week);
  }
  return pooled;
}

// The child must have at least one day, as the axis runs from the first to the last. The axis
// covers the days of all kinds, so the two charts of a child share the same dates even where one
// has no points.
std::string LineChart(const ChildProgress& child, const std::vector<Series>& series, double top,
                      const std::vector<double>& valueTicks, const std::string& unit, std::string_view label,
                      bool shareGuides) {
  TimeAxis axis{child.days.front().dayNumber, child.days.back().dayNumber};
  std::string svg = Open(ChartWidth, ChartHeight, label);
  svg += Rect(ChartLeft, ChartTop, PlotWidth, PlotHeight, PlotAreaColour);
  // Horizontal lines on a pixel's middle, so each is one crisp pixel high.
  const auto crisp = [](double y) { return std::floor(y) + 0.5; };
  for (const double tick : valueTicks) {
    const double y = crisp(Y(tick, top));
    svg += Line(ChartLeft, y, ChartLeft + PlotWidth, y, "#dcdde0");
    svg += Text(ChartLeft - 6, y + 4, NumberShown(tick) + unit, "end", " class=\"tick\"");
  }
  // The dashed lines stand at the limits of the share bands, so they make sense only on an axis in
  // percent.
  if (shareGuides) {
    svg += Line(ChartLeft, crisp(Y(GoodShareFrom, top)), ChartLeft + PlotWidth, crisp(Y(GoodShareFrom, top)),
                std::string(GoodColour), " stroke-dasharray=\"4 4\"");
    svg += Line(ChartLeft, crisp(Y(FairShareFrom, top)), ChartLeft + PlotWidth, crisp(Y(FairShareFrom, top)),
                std::string(FairColour), " stroke-dasharray=\"4 4\"");
  }
  const std::string axisColour = "#707378";
  // The axes just outside the plot area, a whole pixel each.
  svg += Line(ChartLeft - 0.5, ChartTop + PlotHeight + 0.5, ChartLeft + PlotWidth, ChartTop + PlotHeight + 0.5,
              axisColour);
  svg += Line(ChartLeft - 0.5, ChartTop, ChartLeft - 0.5, ChartTop + PlotHeight + 0.5, axisColour);
  for (const auto& [day, text] : DateTicks(axis)) {
    const double x = axis.X(day);
    svg += Line(x, ChartTop + PlotHeight, x, ChartTop + PlotHeight + 5, axisColour);
    svg += Text(x, ChartTop + PlotHeight + 19, text, "middle", " class=\"tick\"");
  }
  // The legend, along the top.
  double legendX = ChartLeft;
  for (const Series& one : series) {
    const std::string colour(KindColours[one.kind]);
    svg += Line(legendX, 14, legendX + 22, 14, colour, " stroke-width=\"3\"");
    svg += "<circle cx=\"" + Number(legendX + 11) + "\" cy=\"14\" r=\"3.5\" fill=\"" + colour + "\"/>";
    svg += Text(legendX + 28, 18, KindNames[one.kind]);
    // The room for the next entry is estimated from the name's length, as no font is measured
    // here: a name of eight letters takes 104.
    legendX += 40 + 8.0 * static_cast<double>(KindNames[one.kind].size());
  }
  // The lines, then the points over them. Too many days for a point each:
  // each day's line thin and pale, and over it the week up to each day.
  std::size_t pointCount = 0;
  // The longest series decides for the whole chart, so all kinds are drawn in the same style.
  for (const Series& one : series) pointCount = std::max(pointCount, one.points.size());
  const bool markers = pointCount <= MostMarkedDays;
  const auto polyline = [&](const std::vector<Point>& points, const std::string& colour, std::string_view style) {
    std::string line = "<polyline fill=\"none\" stroke=\"" + colour + "\" stroke-linejoin=\"round\"" +
                       std::string(style) + " points=\"";
    for (const Point& point : points) line += Number(axis.X(point.day)) + "," + Number(Y(point.Value(), top)) + " ";
    // Takes off the space after the last point. With no points it would take the opening quote
    // instead, so callers pass two or more.
    line.pop_back();
    return line + "\"/>";
  };
  // Two passes over the kinds, so that no kind's line covers another kind's markers or weekly
  // line.
  for (const Series& one : series) {
    const std::string colour(KindColours[one.kind]);
    if (one.points.size() > 1 && markers) svg += polyline(one.points, colour, " stroke-width=\"2.5\"");
    if (one.points.size() > 1 && !markers) svg += polyline(one.points, colour, " stroke-width=\"1\" opacity=\"0.3\"");
  }
  for (const Series& one : series) {
    const std::string colour(KindColours[one.kind]);
    if (one.points.size() > 1 && !markers) svg += polyline(WeekPooled(one.points), colour, " stroke-width=\"2.5\"");
    // A lone point gets its circle even in a crowded chart, because a polyline of one point would
    // show nothing.
    if (markers || one.points.size() == 1)
      for (const Point& point : one.points)
        svg += "<circle cx=\"" + Number(axis.X(point.day)) + "\" cy=\"" + Number(Y(point.Value(), top)) +
               "\" r=\"4\" fill=\"" + colour + "\"><title>" + IsoDate(point.day) + ", " +
               std::string(KindNames[one.kind]) + ": " + NumberShown(point.Value()) + unit + "</title></circle>";
  }
  if (!markers)
    svg += Text(ChartLeft + PlotWidth, 18, "thin: each day; thick: the 7 days up to it", "end", " class=\"tick\"");
  return svg + "</svg>";
}

// One series for each kind enabled on some day, of shares or of questions a minute. A day without
// answers, or without known minutes for the speed, gives no point, and the line runs straight from
// the day before the gap to the day after it.
std::vector<Series> SeriesOf(const ChildProgress& child, bool shares) {
  std::vector<Series> all;
  const std::array<bool, KindCount> present = KindsPresent(child.days);
  for (std::size_t k = 0; k < KindCount; ++k) {
    if (!present[k]) continue;
    Series one;
    one.kind = k;
    for (const DayRecord& day : child.days) {
      const Figures& figures = day.kinds[k].figures;
      // Posed over answered with a scale of 100 is the percentage before rounding, so a point can
      // lie a little above the whole percent that the calendar shows.
      if (shares && figures.answered > 0)
        one.points.push_back(
            Point{day.dayNumber, static_cast<double>(figures.posed), static_cast<double>(figures.answered), 100});
      if (!shares && PerMinute(figures))
        one.points.push_back(Point{day.dayNumber, static_cast<double>(figures.timedPosed), figures.timedMinutes, 1});
    }
    all.push_back(one);
  }
  return all;
}

}  // namespace

std::string_view ShareColourOf(int percent) {
  switch (BandOfShare(percent)) {
    case ShareBand::Good:
      return GoodColour;
    case ShareBand::Fair:
      return FairColour;
    case ShareBand::Poor:
      break;
  }
  return PoorColour;
}

std::string CalendarSvg(const ChildProgress& child) {
  if (child.days.empty()) return "";
  int32_t first = child.days.front().dayNumber;
  const int32_t last = child.days.back().dayNumber;
  int32_t start = first - WeekdayOf(first);  // the Monday of the first week
  // Counted from Monday to Monday: a first day on a Thursday and a last day ten days later are 13
  // days from the start, so 13 / 7 + 1 gives 2 weeks.
  int weeks = (last - start) / 7 + 1;
  constexpr int MostWeeks = CalendarRows * CalendarWeeksToARow;
  if (weeks > MostWeeks) {
    weeks = MostWeeks;
    // Keeps the newest weeks, the last one being the week of the last day. The first day moves to
    // that Monday, so the days before it are neither drawn nor searched for.
    start = last - WeekdayOf(last) - 7 * (MostWeeks - 1);
    first = start;
  }
  // The day records drawn; those before are left out.
  std::size_t next = static_cast<std::size_t>(
      std::lower_bound(child.days.begin(), child.days.end(), first,
                       [](const DayRecord& day, int32_t number) { return day.dayNumber < number; }) -
      child.days.begin());
  // The place of the first drawn record is also the number of records before it. It is kept apart
  // because next moves on while the cells are drawn.
  const std::size_t leftOut = next;
  // Rounded up, so that a last row with fewer weeks is counted too.
  const int rows = (weeks + CalendarWeeksToARow - 1) / CalendarWeeksToARow;
  const int columns = std::min(weeks, CalendarWeeksToARow);
  // The least width leaves room for the legend when only a few weeks are drawn.
  const int width = std::max(CalendarLeft + columns * CalendarPitch + 8, 560);
  const int legendTop = rows * CalendarRowHeight;
  std::string svg = Open(width, legendTop + (leftOut > 0 ? 40 : 22), "Calendar of the days practised");
  for (int row = 0; row < rows; ++row) {
    const int top = row * CalendarRowHeight;
    static constexpr const char* Weekdays[7] = {"Mon", "", "Wed", "", "Fri", "", ""};
    for (int weekday = 0; weekday < 7; weekday += 2)
      if (*Weekdays[weekday])
        svg += Text(0, top + CalendarTop + weekday * CalendarPitch + 10, Weekdays[weekday], "start", " class=\"tick\"");
    // Each month's name over the week that holds its first day; the row's
    // first week gets its month's name too unless a first day follows soon.
    const auto firstOfMonthIn = [&](int column) -> std::optional<CivilDate> {
      const int32_t monday = start + 7 * (row * CalendarWeeksToARow + column);
      for (int weekday = 0; weekday < 7; ++weekday) {
        const int32_t day = monday + weekday;
        const CivilDate date = DateOfDayNumber(day);
        // A first day outside the drawn range does not count, so no month is named that has no
        // cell there.
        if (date.day == 1 && day >= first && day <= last) return date;
      }
      return std::nullopt;
    };
    // The last row may hold fewer weeks than the others.
    const int rowColumns = std::min(CalendarWeeksToARow, weeks - row * CalendarWeeksToARow);
    // Starts anew for each row, so that every row can tell its year.
    bool yearShown = false;
    for (int column = 0; column < rowColumns; ++column) {
      std::optional<CivilDate> month = firstOfMonthIn(column);
      // The year goes with a row's first named month and with January.
      bool withYear = month && (!yearShown || month->month == 1);
      // Week columns are narrower than a month's name, so the row's first week stays unnamed when
      // the next week starts a month; the two names would run into each other.
      if (!month && column == 0 && !(rowColumns > 1 && firstOfMonthIn(1))) {
        // The row's first month; its year only where the next name leaves room.
        month = DateOfDayNumber(std::max(start + 7 * row * CalendarWeeksToARow, first));
        withYear = !((rowColumns > 2 && firstOfMonthIn(2)) || (rowColumns > 3 && firstOfMonthIn(3)));
      }
      if (!month) continue;
      std::string name = MonthAbbreviation(month->month);
      if (withYear) name.append(" ").append(std::to_string(month->year));  // not " " + ...: g++ 12's false -Wrestrict
      yearShown = yearShown || withYear;
      svg += Text(CalendarLeft + column * CalendarPitch, top + 12, name, "start", " class=\"tick\"");
    }
    // Column by column and Monday to Sunday, which is date order, so next meets the records one
    // after the other and no cell needs a search.
    for (int column = 0; column < rowColumns; ++column) {
      const int32_t monday = start + 7 * (row * CalendarWeeksToARow + column);
      const int x = CalendarLeft + column * CalendarPitch;
      for (int weekday = 0; weekday < 7; ++weekday) {
        const int32_t day = monday + weekday;
        // The days of the first and last week outside the range get no cell at all, unlike days
        // without a drill.
        if (day < first || day > last) continue;
        const int y = top + CalendarTop + weekday * CalendarPitch;
        std::string_view colour = NoDrillColour;
        std::string title = IsoDate(day) + ": no drill";
        if (next < child.days.size() && child.days[next].dayNumber == day) {
          const DayRecord& record = child.days[next++];
          // A day with drills but no answers has no share: it keeps the colour of a day without a
          // drill, and its title still gives the number of drills.
          const std::optional<int> percent = PercentRight(record.Total());
          colour = percent ? ShareColourOf(*percent) : NoDrillColour;
          title = IsoDate(day) + ": " + PercentText(percent) + " right, " + std::to_string(record.drills) +
                  (record.drills == 1 ? " drill" : " drills");
        }
        svg += Rect(x, y, CalendarCell, CalendarCell, colour, " rx=\"2\"", title);
      }
    }
  }
  // The legend.
  const std::pair<std::string_view, std::string> keys[4] = {{GoodColour, ShareBandLegend(ShareBand::Good)},
                                                            {FairColour, ShareBandLegend(ShareBand::Fair)},
                                                            {PoorColour, ShareBandLegend(ShareBand::Poor)},
                                                            {NoDrillColour, "no drill"}};
  double x = CalendarLeft;
  for (const auto& [colour, text] : keys) {
    svg += Rect(x, legendTop + 4, 10, 10, colour, " rx=\"2\"");
    svg += Text(x + 15, legendTop + 13, text, "start", " class=\"tick\"");
    // The box and gaps take 30 and each letter about 7, an estimate: "no drill" moves the next key
    // on by 86.
    x += 30 + 7.0 * static_cast<double>(text.size());
  }
  if (leftOut > 0)
    svg += Text(CalendarLeft, legendTop + 32,
                "Only the last " + std::to_string(MostWeeks) + " weeks are drawn: " + std::to_string(leftOut) +
                    (leftOut == 1 ? " earlier day" : " earlier days") + " practised, from " +
                    IsoDate(child.days.front().dayNumber) + ", " + (leftOut == 1 ? "is" : "are") + " not.",
                "start", " class=\"tick\"");
  return svg + "</svg>";
}

// The next 1, 2 or 5 times a power of ten: 12 gives 20, 37 gives 50 and 73 gives 100. The small
// tolerance keeps a value that is only a rounding error above a step from jumping to the next.
double NiceAxisTop(double largest) {
  // Also covers a chart without points, where the largest is 0; a top of 0 would make Y divide by
  // it.
  if (largest <= 1) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(largest)));
  for (const double step : {1.0, 2.0, 5.0, 10.0})
    if (largest <= step * power + 1e-9) return step * power;
  return 10 * power;
}

std::string ShareChartSvg(const ChildProgress& child) {
  if (child.days.empty()) return "";
  return LineChart(child, SeriesOf(child, true), 100, {0, 25, 50, 75, 100}, " %", "Share of answers right, each day",
                   true);
}

std::string SpeedChartSvg(const ChildProgress& child) {
  if (child.days.empty()) return "";
  const std::vector<Series> series = SeriesOf(child, false);
  double largest = 0;
  for (const Series& one : series)
    for (const Point& point : one.points) largest = std::max(largest, point.Value());
  const double top = NiceAxisTop(largest);
  std::vector<double> ticks;
  // The leading digit of the top: 1, 2 or 5. The tolerance keeps a power of ten whose logarithm
  // comes out a hair low from reading as 10.
  const double mantissa = top / std::pow(10.0, std::floor(std::log10(top) + 1e-9));
  // Four steps for a 2 and five for the others give round labels: 0, 5, 10, 15, 20 for a top of
  // 20, and tens for 50.
  const double step = top / (std::lround(mantissa) == 2 ? 4 : 5);
  // The steps are added up in floating point, so the tolerance makes sure of the tick at the top.
  for (double tick = 0; tick <= top + 1e-9; tick += step) ticks.push_back(tick);
  return LineChart(child, series, top, ticks, "", "Questions a minute, each day", false);
}

// The bar is 100 wide, so a percent is one pixel; with no share only the grey track is drawn, the
// same as for 0 %.
std::string ShareBarSvg(std::optional<int> percent) {
  std::string svg = "<svg width=\"100\" height=\"10\" viewBox=\"0 0 100 10\" aria-hidden=\"true\">";
  svg += Rect(0, 0, 100, 10, "#eceef1");
  if (percent) svg += Rect(0, 0, *percent, 10, ShareColourOf(*percent));
  return svg + "</svg>";
}
