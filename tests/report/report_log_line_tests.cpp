// ParseLogLine against the lines talvek writes (its own writers make them)
// and against lines that talvek never writes.
#include <gtest/gtest.h>

#include "report/calendar_date.h"
#include "report/log_line.h"
#include "results/results_log.h"
#include "settings_record.h"

namespace {

// Feeds single lines to ParseLogLine and checks the kind it returns, then the fields that belong
// to that kind. The lines are typed out here, made by ParameterLine and SummaryLine from known
// records, or are near misses that must be refused. Dates are compared as day numbers, made here
// with DayNumber, so one value covers the year, month and day together.
int32_t Day(int year, int month, int day) { return DayNumber(CivilDate{year, month, day}); }

// The header must match to its last character: one more or a few fewer makes it NotUnderstood. A
// line of blanks alone counts as empty, not as a fault in the log.
TEST(ReportLogLine, TheHeaderAndTheEmptyLineAfterIt) {
  EXPECT_EQ(ParseLogLine("Results for TALVEK").kind, LogLineKind::Header);
  EXPECT_EQ(ParseLogLine("").kind, LogLineKind::Blank);
  EXPECT_EQ(ParseLogLine("   ").kind, LogLineKind::Blank);
  EXPECT_EQ(ParseLogLine("Results for TALVEK!").kind, LogLineKind::NotUnderstood);
  EXPECT_EQ(ParseLogLine("Results for").kind, LogLineKind::NotUnderstood);
}

// The enabled flags follow the fixed order add, sub, mul, div, so "add mul" sets places 0 and 2.
// An empty list of kinds, a negative minimum and a duration of 0 are all accepted.
TEST(ReportLogLine, ParameterLinesWithAnyKindsAndNumbers) {
  const LogLine line = ParseLogLine(" 2026 12 22  Quest ( add mul )   min: 2  max: 12  dur: 5  sound: off");
  ASSERT_EQ(line.kind, LogLineKind::Parameter);
  EXPECT_EQ(line.dayNumber, Day(2026, 12, 22));
  EXPECT_EQ(line.enabled, (std::array<bool, 4>{true, false, true, false}));
  EXPECT_EQ(line.minNumber, 2);
  EXPECT_EQ(line.maxNumber, 12);
  EXPECT_EQ(line.durationMinutes, 5);
  EXPECT_FALSE(line.soundOn);

  const LogLine none = ParseLogLine(" 2026  1  2  Quest ( )   min: -3  max: 255  dur: 0  sound: on");
  ASSERT_EQ(none.kind, LogLineKind::Parameter);
  EXPECT_EQ(none.enabled, (std::array<bool, 4>{}));
  EXPECT_EQ(none.minNumber, -3);
  EXPECT_EQ(none.durationMinutes, 0);
  EXPECT_TRUE(none.soundOn);
}

// Items are stored by kind and not by their place in the line: in "add:(12/14) div:(3/5)" the
// second item lands at index 3. A kind left out and a kind of 0/0 both hold zeros, so only the
// present flag tells them apart.
TEST(ReportLogLine, SummaryLinesWithOneToFourKinds) {
  const struct {
    const char* text;
    std::array<int, 4> posed, answered;
    std::array<bool, 4> present;
  } cases[] = {
      {" 2026 12 22      sub:(9/9)", {0, 9, 0, 0}, {0, 9, 0, 0}, {false, true, false, false}},
      {" 2026 12 22      add:(12/14) div:(3/5)", {12, 0, 0, 3}, {14, 0, 0, 5}, {true, false, false, true}},
      {" 2026 12 22      add:(1/1) sub:(2/2) mul:(3/4)", {1, 2, 3, 0}, {1, 2, 4, 0}, {true, true, true, false}},
      {" 2026 12 22      add:(1/2) sub:(0/0) mul:(3/4) div:(5/9)",
       {1, 0, 3, 5},
       {2, 0, 4, 9},
       {true, true, true, true}},
  };
  for (const auto& c : cases) {
    const LogLine line = ParseLogLine(c.text);
    ASSERT_EQ(line.kind, LogLineKind::Summary) << c.text;
    EXPECT_EQ(line.dayNumber, Day(2026, 12, 22));
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(line.items[k].present, c.present[k]) << c.text << " kind " << k;
      EXPECT_EQ(line.items[k].posed, c.posed[k]) << c.text << " kind " << k;
      EXPECT_EQ(line.items[k].answered, c.answered[k]) << c.text << " kind " << k;
    }
  }
}

// The report reads exactly what talvek writes: its own writers make the lines.
TEST(ReportLogLine, ReadsBackWhatTalveksWritersWrite) {
  // The dates cover both sides of a year's end, leap days in 2028 and in the century year 2000,
  // and a year of five digits, which is wider than the usual column.
  const ClockStamp dates[] = {{1994, 3, 14, 0, 0, 0, 0, 0}, {2026, 12, 31, 0, 0, 0, 0, 0},
                              {2027, 1, 1, 0, 0, 0, 0, 0},  {2028, 2, 29, 0, 0, 0, 0, 0},
                              {2000, 2, 29, 0, 0, 0, 0, 0}, {12345, 6, 7, 0, 0, 0, 0, 0}};
  // Masks 1 to 15 give each non-empty set of the four kinds, so 6 dates make 90 pairs of lines.
  for (const ClockStamp& date : dates)
    for (int mask = 1; mask < 16; ++mask) {
      // Bit 0 stands for add, bit 1 for sub, bit 2 for mul and bit 3 for div: mask 5 enables add
      // and mul.
      const std::array<bool, 4> kinds{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0};
      // The other settings are derived from the mask, so that they change from line to line: mask
      // 1 gives a minimum of -2, 2 minutes and sound off, mask 2 gives -1, 4 minutes and sound on.
      const Settings record =
          Record(7, kinds, static_cast<int16_t>(mask - 3), 20, static_cast<int16_t>(mask * 2), mask % 2 == 0);
      const LogLine parameters = ParseLogLine(ParameterLine(date, record));
      ASSERT_EQ(parameters.kind, LogLineKind::Parameter) << ParameterLine(date, record);
      EXPECT_EQ(parameters.dayNumber, Day(date.year, date.month, date.day));
      EXPECT_EQ(parameters.enabled, kinds);
      EXPECT_EQ(parameters.minNumber, mask - 3);
      EXPECT_EQ(parameters.durationMinutes, mask * 2);
      EXPECT_EQ(parameters.soundOn, mask % 2 == 0);

      OperationTally tally;
      for (std::size_t k = 0; k < 4; ++k) {
        // Each kind gets numbers of its own, so a mix-up between kinds would show. With mask 5,
        // mul (k = 2) has 15 + 200 = 215 posed and 10 wrong, so 225 answered.
        tally.posed[k] = static_cast<int16_t>(mask * 3 + k * 100);
        // With as many right answers as questions, right plus wrong can't fall below posed, which
        // the parser would refuse.
        tally.right[k] = tally.posed[k];
        tally.wrong[k] = static_cast<int16_t>(k * mask);
      }
      tally.posed[1] = tally.right[1] = 0;  // a kind enabled but never drawn: 0/0
      // The wrong answers must go to zero as well, or the item would read 0/mask and not 0/0.
      tally.wrong[1] = 0;
      const std::string text = SummaryLine(date, record, tally);
      const LogLine summary = ParseLogLine(text);
      ASSERT_EQ(summary.kind, LogLineKind::Summary) << text;
      for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(summary.items[k].present, kinds[k]) << text;
        // The tally holds numbers for the kinds that are off too. For those, the check is that the
        // line left them out, so there is nothing more to compare.
        if (!kinds[k]) continue;
        EXPECT_EQ(summary.items[k].posed, tally.posed[k]) << text;
        EXPECT_EQ(summary.items[k].answered, tally.right[k] + tally.wrong[k]) << text;
      }
    }
}

// The log holds the sum of right and wrong as a signed 16-bit number: 30000 + 30000 = 60000 is
// written as 60000 - 65536 = -5536. The reader has to undo this wrap and give 60000 again.
TEST(ReportLogLine, AnswersPastSixteenBitsAreReadAsTheirSum) {
  OperationTally tally;
  tally.posed[0] = tally.right[0] = 30000;
  tally.wrong[0] = 30000;
  const std::string text =
      SummaryLine(ClockStamp{2026, 1, 2, 0, 0, 0, 0, 0}, Record(0, {true, false, false, false}, 1, 2, 3, false), tally);
  // The exact text is pinned first, so the test is known to parse a wrapped number and not a plain
  // 60000.
  ASSERT_EQ(text, " 2026  1  2      add:(30000/-5536)");
  const LogLine line = ParseLogLine(text);
  ASSERT_EQ(line.kind, LogLineKind::Summary);
  EXPECT_EQ(line.items[0].answered, 60000);
}

// Column widths carry no meaning: leading blanks may be missing, runs of blanks may be shorter or
// longer, and tabs count as blanks.
TEST(ReportLogLine, BlanksMayDifferAsAfterATidyInAnEditor) {
  EXPECT_EQ(ParseLogLine("2026 12 22 add:(12/14)   sub:(9/9)  ").kind, LogLineKind::Summary);
  EXPECT_EQ(ParseLogLine("2026 12 22 Quest (add) min: 1 max: 10 dur: 5 sound: on").kind, LogLineKind::Parameter);
  EXPECT_EQ(ParseLogLine("\t2026\t12\t22\tadd:(1/1)").kind, LogLineKind::Summary);
}

// The whole line has to fit, so a good beginning isn't enough: a cut item, a remark after the last
// item or a kind out of order spoils all of it. Most entries differ from a valid line in one point
// only, which keeps each one tied to a single rule.
TEST(ReportLogLine, LinesTalvekNeverWritesAreNotUnderstood) {
  const char* lines[] = {
      " 2026 12 22      add:(12/14) sub:(9/9)   great day!",  // a remark added by hand
      "2026 1 6 add 12/14",                                   // the numbers written by hand
      " 2026 12 23      add:(9/1",                            // cut short
      " 2026 12 23      add:(9/",
      " 2026 12 23      add:(",
      " 2026 12 23",
      " 2026 12",
      " 2026 12 23      ",           // no item at all
      " 2026 13  1      add:(1/1)",  // no such month
      " 2027  2 29      add:(1/1)",  // no leap day in 2027
      " 1900  2 29      add:(1/1)",  // nor in 1900, though 2000 had one
      " 2026  0 10      add:(1/1)",
      "    0  1  1      add:(1/1)",
      " 2026 12 22      add:(12/10)",  // fewer answers than questions
      " 2026 12 22      add:(-1/3)",
      " 2026 12 22      add:(40000/40000)",    // more than 16 bits
      " 2026 12 22      sub:(1/1) add:(1/1)",  // out of order
      " 2026 12 22      add:(1/1) add:(1/1)",  // twice
      " 2026 12 22      add:(1/1)sub:(1/1)",   // no blank between items
      " 2026 12 22      mod:(1/1)",            // no such kind
      " 2026 12 22      add: (1/1)",
      " 2026 12 22  Quest ( add sub    min: 1  max: 10  dur: 5  sound: on",
      " 2026 12 22  Quest ( sub add )   min: 1  max: 10  dur: 5  sound: on",
      " 2026 12 22  Quest ( addsub )   min: 1  max: 10  dur: 5  sound: on",
      " 2026 12 22  Quest ( add add )   min: 1  max: 10  dur: 5  sound: on",
      " 2026 12 22  Quest ( add mul mul )   min: 1  max: 10  dur: 5  sound: on",
      " 2026 12 22  Quest ( mod )   min: 1  max: 10  dur: 5  sound: on",
      " 2026 12 22  Quest ( add )   min: 1  max: 10  dur: 5  sound: maybe",
      " 2026 12 22  Quest ( add )   min: 1  max: 10  dur: 5",
      " 2026 12 22  Quest ( add )   min: 1  max: 10  dur: 5  sound: on  x",
      " 2026 12 22  Quest ( add )   min: x  max: 10  dur: 5  sound: on",
      "\x89PNG\x1a",
      "\x1b[2J\x1b[31m 2026 12 22      add:(1/1)",
  };
  for (const char* text : lines) EXPECT_EQ(ParseLogLine(text).kind, LogLineKind::NotUnderstood) << text;
  // The length of 27 is given by hand because a string_view made from the bare literal would end
  // at the leading zero byte and be empty, which parses as Blank.
  EXPECT_EQ(ParseLogLine(std::string_view("\0 2026 12 22      add:(1/1)", 27)).kind, LogLineKind::NotUnderstood);
}

}  // namespace
