// The report in the terminal, byte for byte against golden files: plain
// ASCII (not a terminal, or not UTF-8) and Unicode with colour (a UTF-8
// terminal). The e2e tests check that the built program picks each one.
#include <sstream>

#include "report/calendar_date.h"
#include "report/html_report.h"
#include "report/printable_text.h"
#include "report/text_report.h"
#include "report_support.h"

namespace {

std::string ClassReport(const TextStyle& style, bool allDays, std::optional<int32_t> since = std::nullopt) {
  std::string text;
  for (const char* name : {"anna", "ben", "chloe"}) {
    if (!text.empty()) text += "\n";
    text += TextReport(FixtureChild(name, since), style, allDays);
  }
  return text;
}

TEST(ReportText, PlainAscii) {
  const std::string text = TextReport(FixtureChild("anna"), TextStyle{}, false);
  ExpectGolden(text, "anna.ascii.txt");
  for (const char c : text) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << static_cast<int>(c);
}

TEST(ReportText, UnicodeSparklinesAndColour) {
  ExpectGolden(TextReport(FixtureChild("anna"), TextStyle{true, true}, false), "anna.utf8.txt");
}

TEST(ReportText, SeveralChildrenEveryDaySince) {
  ExpectGolden(ClassReport(TextStyle{}, false), "class.ascii.txt");
  ExpectGolden(TextReport(FixtureChild("anna", *ParseIsoDate("2026-12-20")), TextStyle{}, true),
               "anna.all.since.ascii.txt");
}

TEST(ReportText, ANameIsShownWithoutItsControlBytes) {
  ChildProgress child;
  child.name = "Zo\xc3\xab\x1b[2J\x07\xff";
  EXPECT_EQ(TextReport(child, TextStyle{}, false), "Zo???[2J??: no drills\n");
  EXPECT_EQ(TextReport(child, TextStyle{true, false}, false), "Zo\xc3\xab?[2J?\xef\xbf\xbd: no drills\n");
  EXPECT_EQ(PrintableText("\xc2\x9b"
                          "x\xed\xa0\x80",
                          true),
            "?x\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
}

// Each share in its colour at the edges of the bands (green from 90 %,
// yellow from 75 %, red below), in the terminal and on the page.
TEST(ReportText, ASharesColourAtTheEdgesOfItsBand) {
  const struct {
    int posed, answered;
    const char* text;
    const char* terminal;
    const char* page;
  } cases[] = {
      {10, 10, "100 %", "\x1b[32m", "good"}, {9, 10, "90 %", "\x1b[32m", "good"},
      {89, 100, "89 %", "\x1b[33m", "fair"}, {3, 4, "75 %", "\x1b[33m", "fair"},
      {74, 100, "74 %", "\x1b[31m", "poor"}, {0, 3, "0 %", "\x1b[31m", "poor"},
  };
  for (const auto& c : cases) {
    ChildProgress child;
    child.name = "kai";
    std::array<SummaryItem, KindCount> items{};
    items[0] = SummaryItem{true, c.posed, c.answered};
    AddDrill(child, DayNumber(CivilDate{2027, 1, 4}), 5, items);
    const std::string shown = std::string(c.terminal) + c.text + "\x1b[0m";
    EXPECT_NE(TextReport(child, TextStyle{true, true}, false).find(shown), std::string::npos) << c.text;
    const std::string cell = "<td class=\"" + std::string(c.page) + "\">" + c.text + "</td>";
    EXPECT_NE(HtmlReport({child}, PageOptions{}).find(cell), std::string::npos) << c.text;
  }
}

// A day whose answers a minute run to thousands (only a log changed by hand
// says so) keeps the table within its columns.
TEST(ReportText, ARateOfThousandsKeepsTheTableWithinItsColumns) {
  for (const int answered : {6361, 65535}) {
    ChildProgress child;
    child.name = "kai";
    std::array<SummaryItem, KindCount> items{};
    for (SummaryItem& item : items) item = SummaryItem{true, answered, answered};
    AddDrill(child, DayNumber(CivilDate{2027, 1, 4}), 1, items);
    std::istringstream lines(TextReport(child, TextStyle{}, false));
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  }
}

// An override or isolate would make "anna\u202Eben" read as another name.
TEST(ReportText, BidirectionalControlsAreShownAsTheOtherControls) {
  const struct {
    const char* name;
    const char* unicode;
    const char* ascii;
  } cases[] = {
      {"ann\u202A\u202B\u202C\u202D\u202E", "ann?????", "ann???????????????"},
      {"x\u2066\u2067\u2068\u2069y", "x????y", "x????????????y"},
      // Their neighbours are kept: a paragraph separator, a narrow no-break
      // space, unassigned and deprecated format characters.
      {"\u2029\u202F\u2065\u206A", "\u2029\u202F\u2065\u206A", "????????????"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintableText(c.name, true), c.unicode) << c.name;
    EXPECT_EQ(PrintableText(c.name, false), c.ascii) << c.name;
    ChildProgress child;
    child.name = c.name;
    EXPECT_EQ(TextReport(child, TextStyle{true, false}, false), std::string(c.unicode) + ": no drills\n");
    EXPECT_EQ(HtmlText(c.name), c.unicode);
  }
}

}  // namespace
