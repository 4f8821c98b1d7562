// The page as text: self-contained (no script, nothing loaded from
// elsewhere), its parts in place, outside text escaped. Its pictures are
// checked as pixels in a real browser by report_page_tests.py.
#include <cctype>

#include "report/calendar_date.h"
#include "report/html_report.h"
#include "report/svg_charts.h"
#include "report_support.h"

namespace {

// An attribute such as onload= or onclick=: a blank, "on", letters, "=".
bool HasEventAttribute(const std::string& page) {
  for (std::size_t at = page.find("on"); at != std::string::npos; at = page.find("on", at + 1)) {
    if (at == 0 || !std::isspace(static_cast<unsigned char>(page[at - 1]))) continue;
    std::size_t end = at + 2;
    while (end < page.size() && std::islower(static_cast<unsigned char>(page[end]))) ++end;
    if (end > at + 2 && end < page.size() && page[end] == '=') return true;
  }
  return false;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ReportHtml, ASelfContainedPageWithoutScripts) {
  const std::string page = HtmlReport({FixtureChild("anna")}, PageOptions{});
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(Count(page, "<script"), 0u);
  EXPECT_EQ(Count(page, "://"), 0u);
  EXPECT_FALSE(HasEventAttribute(page));  // no onload= and the like
  EXPECT_EQ(Count(page, "src="), 0u);
  EXPECT_EQ(Count(page, "url("), 0u);
  EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
  EXPECT_TRUE(HasEventAttribute("<svg onload=\"x\">"));  // the check itself can fail
}

TEST(ReportHtml, OneChildsPartsInOrder) {
  const ChildProgress anna = FixtureChild("anna");
  const std::string page = HtmlReport({anna}, PageOptions{});
  const std::size_t trend = page.find("addition:</strong> 95 % right, down from 97 %");
  const std::size_t calendar = page.find("aria-label=\"Calendar of the days practised\"");
  const std::size_t shares = page.find("aria-label=\"Share of answers right, each day\"");
  const std::size_t speed = page.find("aria-label=\"Questions a minute, each day\"");
  const std::size_t table = page.find("<td class=\"name\">2027-01-12</td>");
  ASSERT_NE(trend, std::string::npos);
  ASSERT_NE(calendar, std::string::npos);
  ASSERT_NE(shares, std::string::npos);
  ASSERT_NE(speed, std::string::npos);
  ASSERT_NE(table, std::string::npos);
  EXPECT_LT(trend, calendar);
  EXPECT_LT(calendar, shares);
  EXPECT_LT(shares, speed);
  EXPECT_LT(speed, table);
  EXPECT_EQ(Count(page, "Class overview"), 0u);
  EXPECT_NE(page.find("6 lines of"), std::string::npos);
  // The calendar: a cell for every day from the first to the last, 30 days.
  const std::string svg = CalendarSvg(anna);
  EXPECT_EQ(Count(svg, "width=\"12\" height=\"12\""), 30u);
  EXPECT_EQ(Count(svg, "fill=\"" + std::string(NoDrillColour) + "\" rx=\"2\"><title>"), 12u);
  EXPECT_NE(svg.find("<title>2026-12-17: 87 % right, 2 drills</title>"), std::string::npos);
  EXPECT_NE(svg.find(">Jan 2027</text>"), std::string::npos);
  // The table: the last 10 days unless every day is asked for.
  EXPECT_EQ(Count(page, "<tr><td class=\"name\">20"), 10u);
  EXPECT_EQ(Count(HtmlReport({anna}, PageOptions{true, std::nullopt}), "<tr><td class=\"name\">20"), 18u);
}

TEST(ReportHtml, SeveralChildrenGetAClassOverviewFirst) {
  const std::string page =
      HtmlReport({FixtureChild("anna"), FixtureChild("ben"), FixtureChild("chloe")}, PageOptions{});
  const std::size_t overview = page.find("<h2>Class overview</h2>");
  ASSERT_NE(overview, std::string::npos);
  EXPECT_LT(overview, page.find("<h2>anna</h2>"));
  EXPECT_LT(page.find("<h2>anna</h2>"), page.find("<h2>ben</h2>"));
  EXPECT_LT(page.find("<h2>ben</h2>"), page.find("<h2>chloe</h2>"));
  EXPECT_NE(page.find("The week from 2027-01-06 to 2027-01-12"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#child-3\">chloe</a></td><td class=\"bar\" colspan=\"3\">no drill in the week"),
            std::string::npos);
  EXPECT_EQ(Count(page, "Calendar of the days practised"), 2u);  // chloe has no drill to draw
}

TEST(ReportHtml, OutsideTextIsEscaped) {
  ChildProgress child = FixtureChild("ben");
  child.name = "<script>alert('x')</script> & \x1b[2J";
  child.logPath = "a\"b/RESULTS.TXT";
  const std::string page = HtmlReport({child, FixtureChild("anna")}, PageOptions{});
  EXPECT_EQ(Count(page, "<script"), 0u);
  EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; ?[2J"), std::string::npos);
  EXPECT_EQ(HtmlText("a\"b"), "a&quot;b");
}

TEST(ReportHtml, TheSpeedAxisEndsAtARoundNumber) {
  EXPECT_EQ(NiceAxisTop(0), 1);
  EXPECT_EQ(NiceAxisTop(0.7), 1);
  EXPECT_EQ(NiceAxisTop(1.5), 2);
  EXPECT_EQ(NiceAxisTop(4.2), 5);
  EXPECT_EQ(NiceAxisTop(6.1), 10);
  EXPECT_EQ(NiceAxisTop(10.9), 20);
  EXPECT_EQ(NiceAxisTop(20), 20);
  EXPECT_EQ(NiceAxisTop(51), 100);
}

}  // namespace

namespace {

// A child of three years, a drill every third day.
ChildProgress ThreeYears() {
  ChildProgress child;
  child.name = "dana";
  const int32_t first = DayNumber(CivilDate{2024, 3, 6});
  for (int32_t day = first; day < first + 3 * 365; day += 3) {
    std::array<SummaryItem, KindCount> items{};
    items[2] = SummaryItem{true, 10 + (day % 7), 12 + (day % 5)};
    AddDrill(child, day, 5, items);
  }
  return child;
}

TEST(ReportHtml, ALongCalendarWrapsIntoRowsOfAYearAndKeepsEveryDay) {
  const ChildProgress child = ThreeYears();
  const std::string svg = CalendarSvg(child);
  const int32_t days = child.days.back().dayNumber - child.days.front().dayNumber + 1;
  EXPECT_EQ(Count(svg, "width=\"12\" height=\"12\""), static_cast<std::size_t>(days));
  // Rows of 53 weeks: three rows, each starting with its month and year.
  EXPECT_EQ(Count(svg, ">Mon</text>"), 3u);
  EXPECT_NE(svg.find(">Mar 2024</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Jan 2025</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Jan 2026</text>"), std::string::npos);
  // Each cell's date once, in order.
  std::size_t at = 0;
  for (int32_t day = child.days.front().dayNumber; day <= child.days.back().dayNumber; ++day) {
    at = svg.find("<title>" + IsoDate(day) + ":", at);
    ASSERT_NE(at, std::string::npos) << IsoDate(day);
  }
}

// However far apart the dates, the calendar draws the last rows only, so the
// page is not made of the days between them.
TEST(ReportHtml, TheCalendarDrawsOnlyTheLastYearsHoweverFarApartTheDates) {
  ChildProgress child;
  std::array<SummaryItem, KindCount> items{};
  items[0] = SummaryItem{true, 9, 10};
  for (const CivilDate date : {CivilDate{2000, 1, 3}, CivilDate{2021, 7, 1}, CivilDate{2026, 6, 1}})
    AddDrill(child, DayNumber(date), 5, items);
  const std::string svg = CalendarSvg(child);
  // Whole rows of 53 weeks up to the last day, a Monday.
  ASSERT_EQ(WeekdayOf(child.days.back().dayNumber), 0);
  EXPECT_EQ(Count(svg, "width=\"12\" height=\"12\""), static_cast<std::size_t>((CalendarRows * 53 - 1) * 7 + 1));
  EXPECT_EQ(Count(svg, ">Mon</text>"), static_cast<std::size_t>(CalendarRows));
  EXPECT_NE(svg.find("<title>2026-06-01: 90 % right, 1 drill</title>"), std::string::npos);
  EXPECT_NE(svg.find("<title>2021-07-01: 90 % right, 1 drill</title>"), std::string::npos);
  EXPECT_EQ(svg.find("<title>2000-01-03:"), std::string::npos);
  EXPECT_NE(svg.find(">Only the last 265 weeks are drawn: 1 earlier day practised, from 2000-01-03, is not.</text>"),
            std::string::npos);
  // The dates a log can hold at their farthest: a page of the usual size.
  ChildProgress farthest;
  AddDrill(farthest, DayNumber(CivilDate{1, 1, 1}), 5, items);
  AddDrill(farthest, DayNumber(CivilDate{65535, 12, 31}), 5, items);
  EXPECT_LT(HtmlReport({farthest}, PageOptions{}).size(), 300'000u);
}

// The thick line of a long chart is each day's week: that day and the six
// before it. One poor day first, every later day right: the first 7 points
// of the week's line hold the poor day, the others are at 100 %.
TEST(ReportHtml, ThePooledWeekIsSevenDays) {
  ChildProgress child;
  const int32_t first = DayNumber(CivilDate{2026, 3, 2});
  for (int32_t day = first; day < first + static_cast<int32_t>(MostMarkedDays) + 10; ++day) {
    std::array<SummaryItem, KindCount> items{};
    items[0] = day == first ? SummaryItem{true, 0, 10} : SummaryItem{true, 10, 10};
    AddDrill(child, day, 5, items);
  }
  const std::string svg = ShareChartSvg(child);
  const std::string thick = "stroke-width=\"2.5\" points=\"";
  const std::size_t at = svg.find(thick);
  ASSERT_NE(at, std::string::npos);
  const std::string points = svg.substr(at + thick.size(), svg.find('"', at + thick.size()) - at - thick.size());
  // A share of 100 % is drawn at the top of the plot area, y = 42.
  std::size_t below = 0, count = 0;
  for (std::size_t comma = points.find(','); comma != std::string::npos; comma = points.find(',', comma + 1)) {
    ++count;
    if (points.compare(comma + 1, 3, "42 ") != 0 && points.substr(comma + 1) != "42") ++below;
  }
  EXPECT_EQ(count, child.days.size());
  EXPECT_EQ(below, 7u);
}

TEST(ReportHtml, TheTimeAxisMarksMonthsOrYearsOnALongSpan) {
  const ChildProgress child = ThreeYears();
  const std::string shares = ShareChartSvg(child);
  EXPECT_NE(shares.find(">Jan 2025</text>"), std::string::npos);
  // Too many days for a point each: the legend's mark only, each day's line
  // pale, and the pooled week over it.
  EXPECT_EQ(Count(shares, "<circle"), 1u);
  EXPECT_EQ(Count(shares, "<polyline"), 2u);
  EXPECT_EQ(Count(shares, "opacity=\"0.3\""), 1u);
  EXPECT_NE(shares.find("thin: each day; thick: the 7 days up to it"), std::string::npos);
  const std::string fewDays = ShareChartSvg(FixtureChild("anna"));
  EXPECT_EQ(Count(fewDays, "opacity="), 0u);
  EXPECT_EQ(fewDays.find("thin: each day"), std::string::npos);
  const std::string speed = SpeedChartSvg(child);
  EXPECT_NE(speed.find(">Jan 2026</text>"), std::string::npos);
}

}  // namespace
