// The figures a parent reads: share right, questions a minute, the trend of
// each kind and the class's last week; and the dates they hang on.
#include <gtest/gtest.h>

#include "report/calendar_date.h"
#include "report/command_line.h"
#include "report/progress.h"
#include "report/text_report.h"
#include "report_support.h"

namespace {

// Shorthand for the day number of a calendar date, so that expectations can subtract dates and
// compare them as integers.
int32_t Day(int year, int month, int day) { return DayNumber(CivilDate{year, month, day}); }

// Builds one drill's summary, indexed by kind: 0 addition, 1 subtraction, 2 multiplication, 3
// division. A negative answered count leaves that kind's item in its default state, as not part of
// the drill; a count of 0 still makes it present, as a 0/0 item.
std::array<SummaryItem, 4> Items(std::array<int, 4> posed, std::array<int, 4> answered) {
  std::array<SummaryItem, 4> items{};
  for (std::size_t k = 0; k < 4; ++k)
    if (answered[k] >= 0) items[k] = SummaryItem{true, posed[k], answered[k]};
  return items;
}

TEST(ReportCalendarDate, DayNumbersAcrossYearsAndLeapDays) {
  EXPECT_EQ(DayNumber(CivilDate{1970, 1, 1}), 0);
  EXPECT_EQ(Day(2027, 1, 1) - Day(2026, 12, 31), 1);
  // 2028 is a leap year, so 29 February lies between the two dates. 2100 is divisible by 100 but
  // not by 400, so there the difference is 1.
  EXPECT_EQ(Day(2028, 3, 1) - Day(2028, 2, 28), 2);
  EXPECT_EQ(Day(2100, 3, 1) - Day(2100, 2, 28), 1);
  // A round trip through both conversions. Steps of 17 days keep the loop short and still land on
  // different days of the month and of the week.
  for (int32_t day = Day(1980, 1, 1); day < Day(2101, 1, 1); day += 17) {
    const CivilDate date = DateOfDayNumber(day);
    EXPECT_EQ(DayNumber(date), day);
  }
  // Weekdays count from Monday as 0 to Sunday as 6.
  EXPECT_EQ(WeekdayOf(Day(2027, 1, 11)), 0);   // a Monday
  EXPECT_EQ(WeekdayOf(Day(2026, 12, 20)), 6);  // a Sunday
  EXPECT_EQ(IsoDate(Day(2027, 1, 2)), "2027-01-02");
  EXPECT_EQ(ParseIsoDate("2027-01-02"), Day(2027, 1, 2));
  EXPECT_EQ(ParseIsoDate("2028-02-29"), Day(2028, 2, 29));
  // The parser demands the full zero-padded form and a date that exists: 2027 has no 29 February,
  // and one character after the day is enough for a refusal.
  for (const char* bad : {"2027-02-29", "2027-1-2", "2027-13-01", "27-01-02", "2027/01/02", "2027-01-02x", ""})
    EXPECT_FALSE(ParseIsoDate(bad)) << bad;
}

TEST(ReportProgress, TheShareRightIsPosedOfAnsweredRoundedDown) {
  // 12 of 14 is 85.7 %, cut to 85. Because nothing is rounded up, 199 of 200 stays at 99 and 100 %
  // means that every answer was right.
  EXPECT_EQ(PercentRight(Figures{12, 14, 0, 0}), 85);
  EXPECT_EQ(PercentRight(Figures{9, 9, 0, 0}), 100);
  EXPECT_EQ(PercentRight(Figures{199, 200, 0, 0}), 99);
  EXPECT_EQ(PercentRight(Figures{0, 3, 0, 0}), 0);
  // With no answers there is no share at all, which callers must tell apart from the 0 % of 0 out
  // of 3.
  EXPECT_FALSE(PercentRight(Figures{0, 0, 0, 0}));
}

TEST(ReportProgress, ADrillsMinutesAreSharedAmongItsKindsByTheirAnswers) {
  ChildProgress child;
  // 5 minutes: 30 answers to additions, 10 to multiplications.
  AddDrill(child, Day(2027, 1, 4), 5, Items({24, 0, 10, 0}, {30, -1, 10, -1}));
  const DayRecord& day = child.days.front();
  // Additions took 30 of the 40 answers, so they get 30/40 of 5 minutes, 3.75. The rate then
  // counts questions, not answers: 24 / 3.75 = 6.4. Multiplications get the other 1.25 minutes,
  // and 10 / 1.25 = 8.0.
  EXPECT_DOUBLE_EQ(day.kinds[0].figures.timedMinutes, 3.75);
  EXPECT_DOUBLE_EQ(*PerMinute(day.kinds[0].figures), 6.4);
  EXPECT_DOUBLE_EQ(*PerMinute(day.kinds[2].figures), 8.0);
  // A drill of one kind: its questions over its minutes.
  AddDrill(child, Day(2027, 1, 5), 3, Items({0, 0, 0, 12}, {-1, -1, -1, 13}));
  EXPECT_DOUBLE_EQ(*PerMinute(child.days.back().kinds[3].figures), 4.0);
  // No length known: no rate, the share right all the same.
  AddDrill(child, Day(2027, 1, 6), std::nullopt, Items({5, 0, 0, 0}, {6, -1, -1, -1}));
  // A length of 0 minutes is treated like an unknown one; the drill is counted as untimed and no
  // division by zero can arise.
  AddDrill(child, Day(2027, 1, 7), 0, Items({5, 0, 0, 0}, {6, -1, -1, -1}));
  for (const int32_t d : {Day(2027, 1, 6), Day(2027, 1, 7)}) {
    // The four drills fall on consecutive days from 4 January, one record each, so the distance
    // from that day is the index: 6 January is record 2.
    const DayRecord& untimed = child.days[static_cast<std::size_t>(d - Day(2027, 1, 4))];
    EXPECT_EQ(untimed.untimedDrills, 1u);
    EXPECT_FALSE(PerMinute(untimed.kinds[0].figures));
    EXPECT_EQ(PercentRight(untimed.kinds[0].figures), 83);
  }
}

TEST(ReportProgress, TheTrendIsTheLastFiveDaysOfAKindAgainstTheFiveBefore) {
  const ChildProgress anna = FixtureChild("anna");
  const KindTrend addition = TrendOf(anna, 0);
  EXPECT_EQ(addition.recentDays, 5);
  EXPECT_EQ(addition.earlierDays, 5);
  EXPECT_EQ(addition.lastDay, Day(2027, 1, 12));
  // 2027-01-05, 07, 08, 11, 12: 118 of 123; before: 12-28, 30, 31, 01-01, 01-04.
  EXPECT_EQ(addition.recent.posed, 22u + 23 + 22 + 25 + 26);
  // The shares are taken from summed figures, not averaged over the days: 118 of 123 is 95.9 %,
  // shown as 95.
  EXPECT_EQ(addition.recent.answered, 23u + 23 + 24 + 26 + 27);
  EXPECT_EQ(addition.earlier.posed, 30u + 32 + 33 + 35 + 20);
  EXPECT_EQ(addition.percents.size(), 10u);
  // The percents run from the oldest day to the newest; the last is 12 January, 26 of 27.
  EXPECT_EQ(addition.percents.back(), 96);
  EXPECT_EQ(TrendWords(addition, Day(2027, 1, 12)), "95 % right, down from 97 %; 9.4 a minute, down from 9.9");

  // A 0/0 day does not count as a day the kind was tried.
  const KindTrend subtraction = TrendOf(anna, 1);
  EXPECT_EQ(subtraction.recentDays + subtraction.earlierDays, 10);
  EXPECT_EQ(subtraction.lastDay, Day(2027, 1, 1));

  const KindTrend division = TrendOf(anna, 3);
  EXPECT_EQ(division.recentDays, 4);
  EXPECT_EQ(division.earlierDays, 0);
  // The second argument is the day the report counts as newest. When the kind was last tried on
  // that very day, the words carry no date; when it is later, as in the next check, they add the
  // last date.
  EXPECT_EQ(TrendWords(division, Day(2027, 1, 1)), "77 % right; 8.0 a minute (4 days, too few to compare)");
  EXPECT_EQ(TrendWords(division, Day(2027, 1, 12)),
            "77 % right; 8.0 a minute (4 days, too few to compare; last on 2027-01-01)");
}

TEST(ReportProgress, TrendWordsForTheSameFiguresAndForNone) {
  KindTrend same;
  same.recentDays = same.earlierDays = 5;
  // The totals differ but the ratios agree: 90 of 100 and 180 of 200, 90 questions in 15 minutes
  // and 180 in 30.
  same.recent = Figures{90, 100, 90, 15};
  same.earlier = Figures{180, 200, 180, 30};
  EXPECT_EQ(TrendWords(same, 0), "90 % right, the same as before; 6.0 a minute, the same as before");
  // Without recent minutes there is no recent rate, so the whole clause about the rate goes,
  // although the earlier days still have one.
  same.recent.timedMinutes = 0;
  EXPECT_EQ(TrendWords(same, 0), "90 % right, the same as before");
  EXPECT_EQ(TrendWords(KindTrend{}, 0), "no questions yet");
}

TEST(ReportProgress, TheWeekIsTheSevenDaysUpToTheNewestOfTheClass) {
  std::vector<ChildProgress> children{FixtureChild("anna"), FixtureChild("ben"), FixtureChild("chloe")};
  ASSERT_EQ(NewestDay(children), Day(2027, 1, 12));
  // The week ending on 12 January starts on the 6th, so the 22 additions of 5 January stay out.
  const std::array<Figures, 4> anna = WeekFigures(children[0], Day(2027, 1, 12));
  // 2027-01-07, 08, 11, 12.
  EXPECT_EQ(anna[0].posed, 23u + 22 + 25 + 26);
  EXPECT_EQ(anna[1].answered, 0u);
  const std::array<Figures, 4> chloe = WeekFigures(children[2], Day(2027, 1, 12));
  EXPECT_EQ(chloe[0].answered, 0u);
  // A child without any drill has no newest day, yet the week's figures above are plain zeros.
  EXPECT_FALSE(NewestDay({children[2]}));
}

TEST(ReportCommandLine, OptionsDirectoriesAndBadUsage) {
  ReportOptions options;
  std::string error;
  // A value may follow its option as the next argument or after an equals sign.
  ASSERT_TRUE(ParseCommandLine({"--all", "--since", "2026-12-20", "--html=page.html", "anna", "ben"}, options, error));
  EXPECT_TRUE(options.allDays);
  EXPECT_EQ(options.sinceDay, Day(2026, 12, 20));
  EXPECT_EQ(options.htmlFile, "page.html");
  EXPECT_EQ(options.directories, (std::vector<std::string>{"anna", "ben"}));

  ReportOptions none;
  ASSERT_TRUE(ParseCommandLine({}, none, error));
  EXPECT_EQ(none.directories, std::vector<std::string>{"."});

  ReportOptions dashed;
  // After a bare double dash everything is a directory, even a name that looks like an option.
  ASSERT_TRUE(ParseCommandLine({"--", "--all"}, dashed, error));
  EXPECT_EQ(dashed.directories, std::vector<std::string>{"--all"});
  EXPECT_FALSE(dashed.allDays);

  const std::vector<std::vector<std::string>> bad = {
      {"--colour"},           {"-x"},     {"--since"}, {"--since", "yesterday"},
      {"--since=2027-02-30"}, {"--html"}, {"--html="}, {""},
      {"anna", ""},           {"--", ""}};
  for (const auto& arguments : bad) {
    ReportOptions options2;
    // Cleared for each case, so that a message left by the one before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(ParseCommandLine(arguments, options2, error)) << arguments[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(ReportCommandLine, TheLogAndTheChildsNameOfADirectory) {
  const ChildSource anna = SourceOf(ReportTestPath("fixtures/anna"));
  EXPECT_EQ(anna.logPath, ReportTestPath("fixtures/anna/RESULTS.TXT"));
  EXPECT_EQ(anna.name, "anna");
  EXPECT_EQ(SourceOf(ReportTestPath("fixtures/anna/")).name, "anna");
  // A path to the log itself is accepted too; the child's name then comes from the directory that
  // holds it.
  const ChildSource file = SourceOf(ReportTestPath("fixtures/ben/RESULTS.TXT"));
  EXPECT_EQ(file.logPath, ReportTestPath("fixtures/ben/RESULTS.TXT"));
  EXPECT_EQ(file.name, "ben");
  EXPECT_EQ(SourceOf(".").logPath, "RESULTS.TXT");
}

}  // namespace
