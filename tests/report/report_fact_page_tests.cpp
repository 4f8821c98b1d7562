// The facts on the page: a heat map per kind with a cell and a tooltip per
// fact, the legend, the progress line, what to practise next without any
// command; a child idle in the page's week says when it last practised.
#include "report/calendar_date.h"
#include "report/fact_page.h"
#include "report/html_report.h"
#include "report_support.h"

namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

ChildProgress Dora() {
  ChildProgress child = FixtureChild("dora");
  std::string error;
  EXPECT_TRUE(ReadAnswersFile(ReportTestPath("fixtures/dora/ANSWERS.TXT"), std::nullopt, child.answers, error));
  return child;
}

TEST(ReportFactPage, ACellAndATooltipPerFact) {
  const std::string html = FactSection(Dora());
  EXPECT_EQ(Count(html, "<svg class=\"facts\""), 2u);
  EXPECT_EQ(Count(html, "<g><title>"), 242u);  // 11 x 11 facts of addition and of multiplication
  EXPECT_NE(html.find("<title>7 x 8: missed; asked 5 times (9 answers), right at the first answer 1 time; median 6.0 s "
                      "(the last 5); last asked 2027-01-11</title>"),
            std::string::npos);
  EXPECT_NE(html.find("<title>11 x 11: not yet asked</title>"), std::string::npos);
  EXPECT_EQ(Count(html, "fill=\"" + std::string(MissedColour) + "\""), 2u + 1u);  // 7 x 8, 12 x 12, the legend
  EXPECT_EQ(Count(html, "fill=\"" + std::string(SlowColour) + "\""), 2u + 1u);    // 6 x 9, 9 + 7, the legend
  EXPECT_NE(html.find("<svg class=\"progress\""), std::string::npos);
  EXPECT_NE(html.find("<li><strong>7 x 8</strong>: wrong 4 times in 5, 6.2 s on average</li>"), std::string::npos);
  EXPECT_NE(html.find("Settings that drill them: addition and multiplication, minimum 6, maximum 12, 15 minutes."),
            std::string::npos);
  EXPECT_NE(html.find("5 lines of "), std::string::npos);
  for (const char* command : {"talvek /C", "talvek-report", "--"}) EXPECT_EQ(html.find(command), std::string::npos);
  // A child without ANSWERS.TXT has no facts on the page.
  EXPECT_EQ(FactSection(FixtureChild("anna")), "");
}

TEST(ReportFactPage, TheWholePageHoldsNoCommand) {
  const std::string page = HtmlReport({FixtureChild("anna"), Dora()}, PageOptions{false, std::nullopt});
  EXPECT_EQ(page.find("talvek-report --"), std::string::npos);
  EXPECT_EQ(page.find("--all"), std::string::npos);
  EXPECT_NE(page.find("8 earlier days not shown.</p>"), std::string::npos);
}

TEST(ReportFactPage, AChildIdleInThePagesWeekSaysWhenItLastPractised) {
  ChildProgress ben = FixtureChild("ben");
  ChildProgress idle;
  idle.name = "finn";
  SummaryItem item;
  item.present = true;
  item.posed = 3;
  item.answered = 4;
  AddDrill(idle, DayNumber(CivilDate{2026, 12, 20}), 5, {item, {}, {}, {}});
  const std::string page = HtmlReport({ben, idle}, PageOptions{false, std::nullopt});
  EXPECT_EQ(Count(page, "last practised"), 2u);  // in the overview and in finn's section
  EXPECT_NE(page.find("<h2>finn</h2>\n<p class=\"lead idle\">last practised 2026-12-20</p>"), std::string::npos);
  EXPECT_NE(page.find("no drill in the week; last practised 2026-12-20"), std::string::npos);
  EXPECT_EQ(page.find("<h2>ben</h2>\n<p class=\"lead idle\">"), std::string::npos);
}

}  // namespace
