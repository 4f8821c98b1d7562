/*
 * Checks the lines the program writes to RESULTS.TXT, first as plain strings and then as bytes in
 * a real file. The formatters get the date, settings and tally as arguments and return a line
 * without its ending. The functions that write the file take settings and tally from program-wide
 * state, which the fixture resets before each test, and end each line with CR LF. A fake clock
 * supplies the dates, and a fake console records the text shown and where its colour changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fake/fake_platform.h"
#include "platform/console.h"
#include "results/results_log.h"
#include "settings_record.h"

namespace {

ClockStamp Date(uint16_t year, uint16_t month, uint16_t day) { return ClockStamp{year, month, day, 0, 0, 0, 0, 0}; }

TEST(DatePrefix, RightJustifiesInWidthsFiveThreeThreeAndKeepsWiderNumbersWhole) {
  // The widths are minimums: 1994, 3 and 14 become " 1994", "  3" and " 14". A number that fills
  // its width leaves no space before it, so 65535, 100 and 999 run together.
  const struct {
    ClockStamp date;
    const char* text;
  } cases[] = {{Date(1994, 3, 14), " 1994  3 14"},
               {Date(2026, 12, 1), " 2026 12  1"},
               {Date(7, 1, 31), "    7  1 31"},
               {Date(65535, 100, 999), "65535100999"},
               {Date(2026, 1234, 5), " 20261234  5"}};
  for (const auto& c : cases) EXPECT_EQ(DatePrefix(c.date), c.text);
}

TEST(ParameterLine, ListsTheEnabledKindsAndTheNumbers) {
  const struct {
    Settings record;
    const char* text;
  } cases[] = {
      {Record(0, {true, false, true, false}, 2, 12, 5, false),
       " 1994  3 14  Quest ( add mul )   min: 2  max: 12  dur: 5  sound: off"},
      {Record(0, {true, true, true, true}, 10, 20, 30, true),
       " 1994  3 14  Quest ( add sub mul div )   min: 10  max: 20  dur: 30  sound: on"},
      {Record(0, {false, false, false, true}, 1, 1, 1, true),
       " 1994  3 14  Quest ( div )   min: 1  max: 1  dur: 1  sound: on"},
      {Record(0, {false, false, false, false}, 0, 255, 0, false),
       " 1994  3 14  Quest ( )   min: 0  max: 255  dur: 0  sound: off"},
  };
  // Each enabled kind brings its own trailing space, so with none enabled the brackets hold a
  // single space. Unlike the date, the numbers are not padded.
  for (const auto& c : cases) EXPECT_EQ(ParameterLine(Date(1994, 3, 14), c.record), c.text);
}

TEST(SummaryLine, OneItemPerEnabledKindWithQuestionsAndAnswers) {
  // The second number of an item is right plus wrong: 10 + 2 gives add:(10/12). Settings decide
  // which items appear, not the tally: subtraction's 4 is left out while disabled, and an enabled
  // division shows as 0/0.
  OperationTally tally;
  tally.posed = {10, 4, 7, 0};
  tally.right = {10, 4, 7, 0};
  tally.wrong = {2, 0, 0, 0};
  EXPECT_EQ(SummaryLine(Date(1994, 3, 14), Record(0, {true, false, true, false}, 2, 12, 5, false), tally),
            " 1994  3 14      add:(10/12) mul:(7/7)");
  EXPECT_EQ(SummaryLine(Date(1994, 3, 14), Record(0, {true, true, true, true}, 2, 12, 5, false), tally),
            " 1994  3 14      add:(10/12) sub:(4/4) mul:(7/7) div:(0/0)");
  EXPECT_EQ(SummaryLine(Date(1994, 3, 14), Record(0, {false, true, false, false}, 2, 12, 5, false), tally),
            " 1994  3 14      sub:(4/4)");
}

TEST(SummaryLine, AnswersAreASixteenBitSum) {
  OperationTally tally;
  // 30000 + 30000 is 60000, which as a signed sixteen-bit number is 60000 - 65536 = -5536. The
  // report's reader of such logs depends on this text staying as it is.
  tally.posed[0] = 30000;
  tally.right[0] = 30000;
  tally.wrong[0] = 30000;
  EXPECT_EQ(SummaryLine(Date(2026, 1, 2), Record(0, {true, false, false, false}, 1, 2, 3, false), tally),
            " 2026  1  2      add:(30000/-5536)");
}

class ResultsFile : public testing::Test {
 protected:
  // Settings, tally and clock stamp outlive a single test, so they are reset first; the clock and
  // settings set afterwards are what FirstLog spells out.
  void SetUp() override {
    ResetFakeAndProgramState();
    SetFakeClock(2026, 3, 14, 9, 30, 0);
    settings = Record(0, {true, false, true, false}, 2, 12, 5, false);
  }
  TempDirectory directory;
};

constexpr const char* FirstLog =
    "Results for TALVEK\r\n"
    "\r\n"
    " 2026  3 14  Quest ( add mul )   min: 2  max: 12  dur: 5  sound: off\r\n";

TEST_F(ResultsFile, AMissingLogIsCreatedWithItsHeaderAndAParameterLine) {
  EnsureResultsLog();
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), FirstLog);
  // Creating the log also leaves the clock reading in currentStamp, and nothing appears on the
  // console.
  EXPECT_EQ(currentStamp.year, 2026);
  EXPECT_EQ(currentStamp.day, 14);
  EXPECT_EQ(Fake().transcript, "");
}

TEST_F(ResultsFile, AnExistingLogEvenAnEmptyOneIsNotTouched) {
  // Existence alone decides: an empty file gets no header either.
  WriteFileBytes("RESULTS.TXT", "");
  EnsureResultsLog();
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), "");
}

TEST_F(ResultsFile, AnyEntryOfThatNameCountsAsTheLog) {
  std::filesystem::create_directory("RESULTS.TXT");
  EnsureResultsLog();
  EXPECT_TRUE(std::filesystem::is_directory("RESULTS.TXT"));
}

TEST_F(ResultsFile, AParameterLineCarriesTheDateOfItsOwnClockRead) {
  EnsureResultsLog();
  SetFakeClock(2026, 4, 2, 18, 0, 0);
  settings = Record(0, {false, true, false, true}, 3, 15, 10, true);
  AppendParameterLine();
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"),
            std::string(FirstLog) + " 2026  4  2  Quest ( sub div )   min: 3  max: 15  dur: 10  sound: on\r\n");
}

TEST_F(ResultsFile, AParameterLineIntoAMissingLogStandsTwiceAfterTheHeader) {
  // Creating the missing log already writes a parameter line after the header, and then the
  // requested line is appended, hence two equal lines.
  AppendParameterLine();
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"),
            std::string(FirstLog) + " 2026  3 14  Quest ( add mul )   min: 2  max: 12  dur: 5  sound: off\r\n");
}

TEST_F(ResultsFile, TheSummaryGoesToTheLogAndInYellowOnANewConsoleLine) {
  EnsureResultsLog();
  // The date is the one given (the drill's last time check), not the clock's.
  const ClockStamp lastCheck{2026, 3, 15, 0, 0, 0, 5, 0};
  SetFakeClock(2027, 1, 1, 0, 0, 0);
  operationTally.posed = {3, 0, 1, 0};
  operationTally.right = {3, 0, 1, 0};
  operationTally.wrong = {1, 0, 0, 0};
  // Leaves the console in the middle of a line, so the summary has to start with a line break.
  Write("12:34");
  AppendDrillSummary(lastCheck);
  const std::string line = " 2026  3 15      add:(3/4) mul:(1/1)";
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), std::string(FirstLog) + line + "\r\n");
  EXPECT_EQ(Fake().transcript, "12:34\n" + line + "\n");
  ASSERT_EQ(Fake().colours.size(), 2u);
  // Offset 6 is the five characters of "12:34" plus the line break: yellow (14) begins right at
  // the summary, and 7 returns only after its closing line break.
  EXPECT_EQ(Fake().colours[0].offset, 6u);
  EXPECT_EQ(Fake().colours[0].colour, 14);
  EXPECT_EQ(Fake().colours[1].offset, Fake().transcript.size());
  EXPECT_EQ(Fake().colours[1].colour, 7);
}

TEST_F(ResultsFile, ALogThatCannotBeWrittenLosesTheLineAndTheConsoleStillShowsIt) {
  // A directory under the log's name makes opening it for writing fail.
  std::filesystem::create_directory("RESULTS.TXT");
  AppendParameterLine();
  AppendDrillSummary(ClockStamp{2026, 3, 14, 0, 0, 0, 0, 0});
  EXPECT_TRUE(std::filesystem::is_directory("RESULTS.TXT"));
  // Only the summary reaches the console; the parameter line leaves no trace there. The leading
  // line break comes even on an empty console, and the counts are 0/0 because the tally was reset.
  EXPECT_EQ(Fake().transcript, "\n 2026  3 14      add:(0/0) mul:(0/0)\n");
}

}  // namespace
