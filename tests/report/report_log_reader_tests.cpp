// Reading a whole log: the fixture holds every kind of line talvek writes
// (the header, parameter lines, drill lines with one to four kinds, 0/0
// items, dates across a year's end) and what it never writes (a hand-edited
// line, a cut one, binary bytes, a last line without its line end).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "report/calendar_date.h"
#include "report/html_report.h"
#include "report/text_report.h"
#include "report_support.h"

namespace {

// Runs whole logs through ReadLogBytes and FinishLogReading, or through ReadLogFile, and checks
// the ChildProgress they fill: its day records, drill counts, minutes and skipped lines. A
// LogReading is pointed at its ChildProgress before the first bytes go in, may take them over
// several calls, and is finished before the results are looked at. Some tests compare with fixed
// numbers, others compare two readings of the same drills.
int32_t Day(int year, int month, int day) { return DayNumber(CivilDate{year, month, day}); }

// The pointer leads into child.days, so the child must outlive it: callers keep the child in a
// local variable and don't pass a temporary. A day without a record gives nullptr, which the tests
// also use to show that a line was not read.
const DayRecord* DayOf(const ChildProgress& child, int year, int month, int day) {
  for (const DayRecord& record : child.days)
    if (record.dayNumber == Day(year, month, day)) return &record;
  return nullptr;
}

// The 19 drills make 18 records because 2026-12-17 has two.
TEST(ReportLogReader, TheFixtureHasOneRecordPerDayAcrossTheYearsEnd) {
  const ChildProgress anna = FixtureChild("anna");
  EXPECT_EQ(anna.drills, 19u);
  ASSERT_EQ(anna.days.size(), 18u);
  EXPECT_EQ(anna.days.front().dayNumber, Day(2026, 12, 14));
  EXPECT_EQ(anna.days.back().dayNumber, Day(2027, 1, 12));
  // Strictly rising day numbers prove two things at once: the records are sorted, and no day has
  // two of them.
  for (std::size_t i = 1; i < anna.days.size(); ++i) EXPECT_LT(anna.days[i - 1].dayNumber, anna.days[i].dayNumber);
  ASSERT_NE(DayOf(anna, 2026, 12, 31), nullptr);
  ASSERT_NE(DayOf(anna, 2027, 1, 1), nullptr);
}

// A skipped line leaves no trace in the days: the dates of the refused lines have no record, not
// even an empty one.
TEST(ReportLogReader, LinesNotUnderstoodAreCountedWithTheFirstOnesNumber) {
  const ChildProgress anna = FixtureChild("anna");
  // The remark, the cut line, two lines of binary bytes, the hand-written
  // numbers and the cut last line; the line with only LF is read.
  EXPECT_EQ(anna.skippedLines, 6u);
  // Line numbers count from 1, and header, blank and parameter lines count too, so the number is
  // the one an editor would show.
  EXPECT_EQ(anna.firstSkippedLine, 13u);
  EXPECT_EQ(DayOf(anna, 2026, 12, 22), nullptr);
  EXPECT_EQ(DayOf(anna, 2026, 12, 23), nullptr);
  EXPECT_EQ(DayOf(anna, 2027, 1, 6), nullptr);
  EXPECT_EQ(DayOf(anna, 2027, 1, 13), nullptr);
  ASSERT_NE(DayOf(anna, 2027, 1, 5), nullptr);
}

TEST(ReportLogReader, EachDrillTakesTheLengthOfTheParameterLineBeforeIt) {
  const ChildProgress anna = FixtureChild("anna");
  EXPECT_EQ(DayOf(anna, 2026, 12, 14)->minutes, 5u);
  // Two drills of 5 minutes on one day are added up.
  const DayRecord& twice = *DayOf(anna, 2026, 12, 17);
  EXPECT_EQ(twice.drills, 2u);
  EXPECT_EQ(twice.minutes, 10u);
  // Both drills of the day are pooled by adding posed and answered for each kind, so a percentage
  // is taken from the sums and is not a mean of two percentages.
  EXPECT_EQ(twice.kinds[0].figures.posed, 31u);
  EXPECT_EQ(twice.kinds[0].figures.answered, 33u);
  EXPECT_EQ(twice.kinds[1].figures.posed, 27u);
  EXPECT_EQ(twice.kinds[1].figures.answered, 33u);
  // A parameter line on the day of a drill counts for the drills after it.
  EXPECT_EQ(DayOf(anna, 2026, 12, 19)->minutes, 5u);
  // The length changes from one day to the next here, which shows that a drill takes the latest
  // parameter line and not the first one in the log.
  EXPECT_EQ(DayOf(anna, 2026, 12, 20)->minutes, 3u);
  EXPECT_EQ(DayOf(anna, 2026, 12, 28)->minutes, 10u);
  EXPECT_EQ(DayOf(anna, 2027, 1, 2)->minutes, 5u);
}

TEST(ReportLogReader, ItemsOfOneToFourKindsAndZeroOfZero) {
  const ChildProgress anna = FixtureChild("anna");
  // Gathers the four flags into one array, so that a single comparison checks both the kinds that
  // are there and those that are not.
  const auto presentKinds = [](const DayRecord& day) {
    std::array<bool, 4> present{};
    for (std::size_t k = 0; k < 4; ++k) present[k] = day.kinds[k].present;
    return present;
  };
  EXPECT_EQ(presentKinds(*DayOf(anna, 2027, 1, 2)), (std::array<bool, 4>{false, false, true, false}));
  EXPECT_EQ(presentKinds(*DayOf(anna, 2026, 12, 14)), (std::array<bool, 4>{true, true, false, false}));
  EXPECT_EQ(presentKinds(*DayOf(anna, 2026, 12, 20)), (std::array<bool, 4>{true, true, true, false}));
  EXPECT_EQ(presentKinds(*DayOf(anna, 2026, 12, 28)), (std::array<bool, 4>{true, true, true, true}));
  const DayRecord& zero = *DayOf(anna, 2026, 12, 21);
  // An enabled kind that was never drawn stays present with 0/0.
  EXPECT_TRUE(zero.kinds[1].present);
  EXPECT_EQ(zero.kinds[1].figures.posed, 0u);
  EXPECT_EQ(zero.kinds[1].figures.answered, 0u);
  // With no answers there is nothing to divide by, so both functions give no value, which differs
  // from 0 % right or a speed of zero.
  EXPECT_FALSE(PercentRight(zero.kinds[1].figures));
  EXPECT_FALSE(PerMinute(zero.kinds[1].figures));
}

// The log of ben starts with a drill that has no parameter line before it. The drill counts as
// untimed and adds no minutes, but its share of right answers needs no time and is still 75 %.
// Such a line is valid, so nothing is skipped.
TEST(ReportLogReader, ADrillBeforeAnyParameterLineHasNoKnownLength) {
  const ChildProgress ben = FixtureChild("ben");
  ASSERT_EQ(ben.days.size(), 5u);
  EXPECT_EQ(ben.days[0].untimedDrills, 1u);
  EXPECT_EQ(ben.days[0].minutes, 0u);
  EXPECT_EQ(PercentRight(ben.days[0].kinds[0].figures), 75);
  EXPECT_FALSE(PerMinute(ben.days[0].kinds[0].figures));
  EXPECT_EQ(ben.days[1].untimedDrills, 0u);
  EXPECT_EQ(ben.skippedLines, 0u);
}

// A drill whose kinds are not those of the parameter line before it ran with
// settings that no line records (a change that was never saved, or a line of
// an older talvek that said so when it was not): its minutes are not known,
// and the next drill of the line's own kinds takes its length again.
TEST(ReportLogReader, ADrillOfOtherKindsThanTheLastParameterLineHasNoKnownLength) {
  // The parameter line enables add only. The drill of 4 January has add and mul, so it can't have
  // run with that line's settings; the drill of 5 January has add alone and takes the 5 minutes.
  const std::string log =
      "Results for TALVEK\r\n\r\n"
      " 2027  1  4  Quest ( add )   min: 1  max: 10  dur: 5  sound: on\r\n"
      " 2027  1  4      add:(10/10) mul:(8/9)\r\n"
      " 2027  1  5      add:(12/13)\r\n";
  ChildProgress child;
  LogReading reading;
  // The reading fills the child through this pointer, so it is set before the first bytes are
  // handed over, and the child has to live until the reading is finished.
  reading.progress = &child;
  ReadLogBytes(reading, log.data(), log.size());
  FinishLogReading(reading);
  ASSERT_EQ(child.days.size(), 2u);
  EXPECT_EQ(child.days[0].untimedDrills, 1u);
  EXPECT_EQ(child.days[0].minutes, 0u);
  EXPECT_EQ(child.days[1].untimedDrills, 0u);
  EXPECT_EQ(child.days[1].minutes, 5u);
}

// The limit drops 8 of the 18 days, but parameter lines before it must still be followed: without
// them the drill of 30 December would be untimed and have 0 minutes in place of 10.
TEST(ReportLogReader, SinceLeavesOutTheDrillsBeforeItButNotTheLengthInForce) {
  const ChildProgress anna = FixtureChild("anna", Day(2026, 12, 29));
  ASSERT_EQ(anna.days.size(), 10u);
  EXPECT_EQ(anna.days.front().dayNumber, Day(2026, 12, 30));
  EXPECT_EQ(anna.days.front().minutes, 10u);
}

// The reader has to join a line that is split between calls. Pieces of one byte are the hardest
// case, as they part the CR from the LF at each line end; the larger sizes cut lines at shifting
// places.
TEST(ReportLogReader, TheBytesMayComeInAnyPieces) {
  const std::string log = ReadReportTestFile("fixtures/anna/RESULTS.TXT");
  const ChildProgress whole = FixtureChild("anna");
  for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64}}) {
    ChildProgress child;
    LogReading reading;
    reading.progress = &child;
    for (std::size_t at = 0; at < log.size(); at += piece)
      ReadLogBytes(reading, log.data() + at, std::min(piece, log.size() - at));
    // Finishing deals with a last line that has no line end, such as the cut one in this fixture.
    // Without it the count of skipped lines could fall short.
    FinishLogReading(reading);
    EXPECT_EQ(child.drills, whole.drills) << piece;
    EXPECT_EQ(child.skippedLines, whole.skippedLines) << piece;
    EXPECT_EQ(child.firstSkippedLine, whole.firstSkippedLine) << piece;
    // This stops the test when the sizes differ, because the loop below uses the same index for
    // both lists.
    ASSERT_EQ(child.days.size(), whole.days.size()) << piece;
    for (std::size_t i = 0; i < child.days.size(); ++i) {
      EXPECT_EQ(child.days[i].minutes, whole.days[i].minutes);
      for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(child.days[i].kinds[k].figures.posed, whole.days[i].kinds[k].figures.posed);
        EXPECT_EQ(child.days[i].kinds[k].figures.answered, whole.days[i].kinds[k].figures.answered);
      }
    }
  }
}

// The log has three lines: a drill, 4 MiB of junk and another drill. The junk counts as one
// skipped line, number 2, and the reader must find its way back to the drill after it.
TEST(ReportLogReader, ALongLineIsOneLineNotUnderstoodAndIsNotKept) {
  ChildProgress child;
  LogReading reading;
  reading.progress = &child;
  const std::string first = " 2026 12 22      add:(1/1)\r\n";
  ReadLogBytes(reading, first.data(), first.size());
  const std::string junk(64 * 1024, 'x');
  for (int i = 0; i < 64; ++i) ReadLogBytes(reading, junk.data(), junk.size());
  // Checked while the long line is still open, when a reader that stored all of it would hold 4
  // MiB. The capacity is measured and not the size, since a string can keep its memory after it
  // has been cleared.
  EXPECT_LE(reading.pieces.partial.capacity(), 4 * LongestLogLine);
  const std::string rest = "\r\n 2026 12 23      add:(2/2)\r\n";
  ReadLogBytes(reading, rest.data(), rest.size());
  FinishLogReading(reading);
  EXPECT_EQ(child.drills, 2u);
  EXPECT_EQ(child.skippedLines, 1u);
  EXPECT_EQ(child.firstSkippedLine, 2u);
}

// The two drills of 30 December are not next to each other in the log, so the second must find the
// record made earlier and add to it: 2 + 4 = 6 posed in 2 drills. The records come out sorted by
// day whatever the order of the lines.
TEST(ReportLogReader, DatesOutOfOrderStillMakeOneRecordPerDay) {
  ChildProgress child;
  LogReading reading;
  reading.progress = &child;
  const std::string log =
      " 2027  1  5      add:(1/1)\r\n 2026 12 30      add:(2/2)\r\n 2027  1  1      add:(3/3)\r\n"
      " 2026 12 30      add:(4/5)\r\n";
  ReadLogBytes(reading, log.data(), log.size());
  FinishLogReading(reading);
  ASSERT_EQ(child.days.size(), 3u);
  EXPECT_EQ(child.days[0].dayNumber, Day(2026, 12, 30));
  EXPECT_EQ(child.days[0].kinds[0].figures.posed, 6u);
  EXPECT_EQ(child.days[0].drills, 2u);
  EXPECT_EQ(child.days[1].dayNumber, Day(2027, 1, 1));
  EXPECT_EQ(child.days[2].dayNumber, Day(2027, 1, 5));
}

// Reads a log given as one string in a single call. The reading points at the local child, so it
// is finished before the child is returned.
ChildProgress ReadLogText(const std::string& log) {
  ChildProgress child;
  child.name = "ida";
  LogReading reading;
  reading.progress = &child;
  ReadLogBytes(reading, log.data(), log.size());
  FinishLogReading(reading);
  return child;
}

// A log whose days run newest first, or in any order, gives the report of
// the same drills in order (its speed is in bench/report_scale.sh).
TEST(ReportLogReader, DaysInAnyOrderGiveTheSameReport) {
  // Each block carries its own parameter line, so moving it can't change the length in force for
  // its drills. Without that, another order would rightly give other minutes.
  std::vector<std::string> blocks;  // a parameter line and a day's drills
  const int32_t first = Day(2025, 11, 20);
  // The steps alternate between 1 and 2 days, so two days of each three have drills, which gives
  // the 267 days checked below.
  for (int32_t day = first; day < first + 400; day += 1 + day % 3) {
    const CivilDate date = DateOfDayNumber(day);
    char text[160];
    std::snprintf(text, sizeof text, "%5d%3d%3d  Quest ( add mul )   min: 1  max: 10  dur: %d  sound: on\r\n",
                  date.year, date.month, date.day, 1 + day % 7);
    std::string block = text;
    // An even day number gets one drill and an odd one gets two.
    for (int drill = 0; drill <= day % 2; ++drill) {
      // The answers are never fewer than the questions, since something of zero or more is added
      // to posed; otherwise the reader would refuse the line. A day number divisible by 20 gives
      // mul 0/0.
      std::snprintf(text, sizeof text, "%5d%3d%3d      add:(%d/%d) mul:(%d/%d)\r\n", date.year, date.month, date.day,
                    10 + day % 9, 12 + day % 9 + drill, day % 5, day % 5 + day % 4);
      block += text;
    }
    blocks.push_back(block);
  }
  // Compares what a user would see, not the records: the text report and the page are joined into
  // one string, and the page is asked for all days in its table, so a difference on an early day
  // isn't hidden.
  const auto report = [](const std::vector<std::string>& order) {
    const ChildProgress child = ReadLogText("Results for TALVEK\r\n\r\n" + [&] {
      std::string log;
      for (const std::string& block : order) log += block;
      return log;
    }());
    return TextReport(child, TextStyle{true, true}, true) + HtmlReport({child}, PageOptions{true, std::nullopt});
  };
  const std::string inOrder = report(blocks);
  // Fixes the size of the input first, because the comparisons below would also hold if no drill
  // had been read in either order.
  ASSERT_NE(inOrder.find(": 267 days practised from 2025-11-20 to 2026-12-24, 401 drills"), std::string::npos)
      << inOrder.substr(0, 80);
  std::vector<std::string> newestFirst(blocks.rbegin(), blocks.rend());
  EXPECT_EQ(report(newestFirst), inOrder);
  std::vector<std::string> shuffled = blocks;
  // The swaps only move blocks about, so each one still occurs once. The places come from a fixed
  // formula, which makes the order the same in each run: with 267 blocks, i = 1 swaps with 7919 %
  // 267 = 176.
  for (std::size_t i = 0; i < shuffled.size(); ++i) std::swap(shuffled[i], shuffled[(i * 7919) % shuffled.size()]);
  EXPECT_EQ(report(shuffled), inOrder);
}

// Gives each test a fresh directory for files that can't be read as a usual log. The process id in
// its name keeps test programs that run at the same time apart, and TearDown removes the directory
// even when an ASSERT has ended the test early.
class UnreadableLog : public testing::Test {
 protected:
  void SetUp() override {
    directory = std::filesystem::temp_directory_path() / ("talvek-report-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
  }
  void TearDown() override { std::filesystem::remove_all(directory); }
  std::filesystem::path directory;
};

// The first two checks use the same path, first with nothing there and then as a directory. The
// error text is compared too, as it must tell the cases apart.
TEST_F(UnreadableLog, AMissingOneADirectoryAndAPipeAreNotRead) {
  ChildProgress child;
  std::string error;
  EXPECT_FALSE(ReadLogFile((directory / "RESULTS.TXT").string(), std::nullopt, child, error));
  EXPECT_EQ(error, "No such file or directory");
  std::filesystem::create_directory(directory / "RESULTS.TXT");
  EXPECT_FALSE(ReadLogFile((directory / "RESULTS.TXT").string(), std::nullopt, child, error));
  EXPECT_EQ(error, "it is a directory");
  // A pipe without a writer would block an ordinary open for ever.
  ASSERT_EQ(mkfifo((directory / "PIPE").c_str(), 0600), 0);
  EXPECT_FALSE(ReadLogFile((directory / "PIPE").string(), std::nullopt, child, error));
  EXPECT_EQ(error, "it is not a regular file");
}

// An empty file is a success with nothing in it, unlike a missing one: the result is true, and
// with no lines there is nothing to skip.
TEST_F(UnreadableLog, AnEmptyLogIsReadAndHasNoDrills) {
  std::ofstream(directory / "RESULTS.TXT").close();
  ChildProgress child;
  std::string error;
  EXPECT_TRUE(ReadLogFile((directory / "RESULTS.TXT").string(), std::nullopt, child, error));
  EXPECT_EQ(child.drills, 0u);
  EXPECT_EQ(child.skippedLines, 0u);
}

}  // namespace

namespace {

// Any bytes at all: never a crash, the same records however the bytes are
// cut into pieces, and every line counted once as read or as skipped. The
// inputs mix pieces of real lines with random bytes, so that many are near
// misses. The whole suite also runs under the sanitizers.
TEST(ReportLogReader, AnyBytesInAnyPiecesAreReadTheSameAndNeverCrash) {
  // Valid fragments in a random order get much further into the parser than random bytes would,
  // and now and then they form a whole valid line.
  const char* pieces[] = {"Results for TALVEK",
                          " 2026 12 31",
                          " 2027  1  1",
                          "  Quest (",
                          " add",
                          " sub",
                          " mul",
                          " div",
                          " )   min: ",
                          "  max: ",
                          "  dur: ",
                          "5",
                          "30",
                          "-1",
                          "0",
                          "  sound: on",
                          "  sound: off",
                          "     ",
                          " add:(",
                          " sub:(",
                          " mul:(",
                          " div:(",
                          "12",
                          "/",
                          "14",
                          ")",
                          "-5536",
                          "99999",
                          "\r\n",
                          "\n",
                          "\r",
                          "\x00",
                          "\xff",
                          " ",
                          "\t"};
  // A fixed start makes each run use the same inputs, so a failing round can be repeated. It must
  // not be zero, because shifts and XOR would then give zero for ever.
  uint64_t state = 0x243F6A8885A308D3ull;
  // Returns a number from 0 to bound - 1, so bound must be at least 1. The state is captured by
  // reference, so that each call moves the sequence on.
  const auto next = [&state](uint64_t bound) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state % bound;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const uint64_t length = next(60);
    for (uint64_t i = 0; i < length; ++i) {
      // About one part in four is a single random byte; the rest come from the table.
      if (next(4) == 0)
        bytes += static_cast<char>(next(256));
      else
        bytes += pieces[next(std::size(pieces))];
    }
    // About one round in eight ends in a run of up to 2999 equal bytes. That is mostly one long
    // line, but when the byte is a line feed it is a run of empty lines.
    if (next(8) == 0) bytes += std::string(next(3000), static_cast<char>(next(256)));

    ChildProgress whole;
    LogReading reading;
    reading.progress = &whole;
    ReadLogBytes(reading, bytes.data(), bytes.size());
    FinishLogReading(reading);
    std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    // A last line without a line feed counts as well: "a\nb" has one line feed but two lines,
    // while "a\n" has one of each. A CR alone ends no line.
    if (!bytes.empty() && bytes.back() != '\n') ++lines;
    EXPECT_EQ(reading.lineNumber, lines);
    // The sum may be smaller than the number of lines, because the header, empty lines and
    // parameter lines are neither drills nor skipped.
    EXPECT_LE(whole.drills + whole.skippedLines, lines);

    ChildProgress pieced;
    LogReading inPieces;
    inPieces.progress = &pieced;
    for (std::size_t at = 0; at < bytes.size();) {
      // A piece has 1 to 40 bytes, or what is left if that is less. It is never empty, so the loop
      // always moves on.
      const std::size_t size = std::min<std::size_t>(1 + next(40), bytes.size() - at);
      ReadLogBytes(inPieces, bytes.data() + at, size);
      at += size;
    }
    FinishLogReading(inPieces);
    // The round number in the message names the input that failed, and ASSERT ends the test there,
    // before the days are compared by index.
    ASSERT_EQ(pieced.drills, whole.drills) << round;
    ASSERT_EQ(pieced.skippedLines, whole.skippedLines) << round;
    ASSERT_EQ(pieced.days.size(), whole.days.size()) << round;
    for (std::size_t d = 0; d < whole.days.size(); ++d) {
      EXPECT_EQ(pieced.days[d].dayNumber, whole.days[d].dayNumber);
      EXPECT_EQ(pieced.days[d].minutes, whole.days[d].minutes);
    }
    // And what is read can be shown.
    TextReport(whole, TextStyle{true, true}, true);
    // Both results are dropped on purpose: the point is that odd but accepted dates and numbers
    // pass through the two reports without a crash.
    HtmlReport({whole}, PageOptions{true, std::nullopt});
  }
}

}  // namespace
