/*
 * Sets a fake clock, stamps a start, moves the clock and checks what the elapsed time reads, both
 * as numbers and as text. MarkStart fills startStamp; ElapsedSince fills currentStamp and leaves
 * the difference in elapsed, which FormatMinSec turns into text. These are globals shared by the
 * tests, so each test that uses them resets the program state first. The start must be marked
 * before the clock is moved on. The last two tests check the text functions alone.
 */
#include <gtest/gtest.h>

#include "clock/elapsed_clock.h"
#include "clock/int_to_text.h"
#include "fake/fake_platform.h"

// A stamp as a failed check shows it.
static void PrintTo(const ClockStamp& stamp, std::ostream* out) {
  *out << stamp.year << "-" << stamp.month << "-" << stamp.day << " (day " << stamp.dayOfWeek << ") " << stamp.hour
       << ":" << stamp.minute << ":" << stamp.second << "." << stamp.hundredths;
}

namespace {

// Year and month are missing because the test fixes them at December 2026.
struct TimeOfDay {
  int day, hour, minute, second, hundredths;
};

struct ElapsedCase {
  TimeOfDay start, now;
  int16_t minutes, seconds;
  const char* shown;
};

class ElapsedSinceTest : public testing::TestWithParam<ElapsedCase> {};

// Whole hours drop out of the result: from 10:05:30 to 11:07:45 is 62:15 of real time and reads
// 02:15.
TEST_P(ElapsedSinceTest, CountsMinutesAndSecondsWithinTheHour) {
  const ElapsedCase& c = GetParam();
  ResetFakeAndProgramState();
  SetFakeClock(2026, 12, c.start.day, c.start.hour, c.start.minute, c.start.second, c.start.hundredths);
  MarkStart();
  SetFakeClock(2026, 12, c.now.day, c.now.hour, c.now.minute, c.now.second, c.now.hundredths);
  ElapsedSince();
  EXPECT_EQ(elapsed.minutes, c.minutes);
  EXPECT_EQ(elapsed.seconds, c.seconds);
  EXPECT_EQ(FormatMinSec(elapsed.minutes, elapsed.seconds), c.shown);
}

// The cases sit around the borrows and wraps. From 23:58:20 to 00:01:05 is 1:40 up to midnight
// plus 1:05, so 02:45. A full hour reads 00:00, the same as no time at all.
INSTANTIATE_TEST_SUITE_P(Moments, ElapsedSinceTest,
                         testing::Values(ElapsedCase{{22, 10, 5, 30, 0}, {22, 10, 6, 10, 0}, 0, 40, "00:40"},
                                         ElapsedCase{{22, 10, 5, 30, 0}, {22, 11, 5, 10, 0}, 59, 40, "59:40"},
                                         ElapsedCase{{22, 10, 5, 30, 0}, {22, 11, 5, 30, 0}, 0, 0, "00:00"},
                                         ElapsedCase{{22, 10, 5, 30, 0}, {22, 11, 7, 45, 0}, 2, 15, "02:15"},
                                         ElapsedCase{{22, 23, 58, 20, 0}, {23, 0, 1, 5, 0}, 2, 45, "02:45"},
                                         ElapsedCase{{22, 10, 5, 30, 0}, {22, 10, 5, 30, 0}, 0, 0, "00:00"},
                                         // Hundredths take no part: 0.98 s of real time counts as one second.
                                         ElapsedCase{{22, 10, 5, 30, 99}, {22, 10, 5, 31, 1}, 0, 1, "00:01"},
                                         ElapsedCase{{22, 10, 59, 59, 0}, {22, 11, 0, 0, 0}, 0, 1, "00:01"},
                                         ElapsedCase{{22, 10, 0, 0, 0}, {22, 10, 59, 59, 0}, 59, 59, "59:59"}));

TEST(ElapsedClock, MarkStartStampsDateAndTime) {
  ResetFakeAndProgramState();
  SetFakeClock(2026, 3, 14, 9, 26, 53, 58);
  MarkStart();
  // The fourth field is the day of the week, with 6 for Saturday.
  EXPECT_EQ(startStamp, (ClockStamp{2026, 3, 14, 6, 9, 26, 53, 58}));  // a Saturday
}

TEST(ElapsedClock, ElapsedSinceRewritesTheWholeCurrentStampAndLeavesTheStart) {
  ResetFakeAndProgramState();
  SetFakeClock(2026, 12, 31, 23, 59, 50);
  MarkStart();
  // Thirty seconds on, yet year, month, day and hour all change, so a field left over from the
  // start would show.
  SetFakeClock(2027, 1, 1, 0, 0, 20, 7);
  ElapsedSince();
  EXPECT_EQ(currentStamp, (ClockStamp{2027, 1, 1, 5, 0, 0, 20, 7}));    // a Friday
  EXPECT_EQ(startStamp, (ClockStamp{2026, 12, 31, 4, 23, 59, 50, 0}));  // a Thursday
  EXPECT_EQ(FormatMinSec(elapsed.minutes, elapsed.seconds), "00:30");
}

TEST(ElapsedClock, TheDateReadChangesOnlyTheDateFields) {
  ResetFakeAndProgramState();
  // Date and time both differ from the fake clock's, so the check shows which fields were
  // overwritten: 10:20:30.40 must survive although the clock says 17:45:12.03.
  currentStamp = ClockStamp{1994, 3, 14, 1, 10, 20, 30, 40};
  SetFakeClock(2026, 12, 22, 17, 45, 12, 3);
  ReadDateIntoCurrentStamp();
  EXPECT_EQ(currentStamp, (ClockStamp{2026, 12, 22, 2, 10, 20, 30, 40}));  // a Tuesday
}

// A zero is put only before 0 to 9. So -1 stays "-1", and 100 keeps its three digits and makes the
// text longer.
TEST(FormatMinSec, PadsOnlyZeroToNine) {
  const struct {
    int16_t minutes, seconds;
    const char* text;
  } cases[] = {{9, 9, "09:09"},  {10, 59, "10:59"}, {0, 0, "00:00"},
               {0, 10, "00:10"}, {-1, 5, "-1:05"},  {100, 3, "100:03"}};
  for (const auto& c : cases) EXPECT_EQ(FormatMinSec(c.minutes, c.seconds), c.text) << c.minutes << ":" << c.seconds;
}

// The minus sign counts towards the five characters. -9999 just fits, while -10000 loses its last
// digit and reads "-1000". No positive int16_t is cut, as 32767 has five digits.
TEST(IntToText, DecimalWithoutPaddingAtMostFiveCharacters) {
  const struct {
    int16_t n;
    const char* text;
  } cases[] = {{0, "0"},         {7, "7"},         {400, "400"},      {-7, "-7"},
               {32767, "32767"}, {-9999, "-9999"}, {-10000, "-1000"}, {-32768, "-3276"}};
  for (const auto& c : cases) EXPECT_EQ(IntToText(c.n), c.text) << c.n;
}

}  // namespace
