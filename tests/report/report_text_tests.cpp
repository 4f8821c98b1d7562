// The report in the terminal, byte for byte against golden files: plain
// ASCII (not a terminal, or not UTF-8) and Unicode with colour (a UTF-8
// terminal). The e2e tests check that the built program picks each one.
#include "report/calendar_date.h"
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

}  // namespace
