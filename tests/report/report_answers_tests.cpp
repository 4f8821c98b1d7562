// ANSWERS.TXT read into its facts: the lines one by one, the reader over any
// pieces of the bytes, the facts' states, the grids' ranges, what to practise
// next, and the fixture child dora (a log and her answers, with damaged
// lines and a drill whose summary line never reached the log).
#include <algorithm>
#include <random>

#include "report/answer_line.h"
#include "report/calendar_date.h"
#include "report/fact_grid.h"
#include "report/practice_advice.h"
#include "report_support.h"

namespace {

// Feeds answer lines, from literals or from dora's fixture, through the parser and the reader, and
// checks what is made of them in turn: the facts' counts and states, the grids, the progress over
// time and the advice. AnswersOf reads bytes from memory, in pieces if wanted; ChildWithAnswers
// reads a fixture's file into a child. Each stage works on the result of the one before, so the
// answers must be in the child before its grids are made, and the grids before the advice. Kinds
// are indexed 0 for addition, 1 for subtraction, 2 for multiplication and 3 for division.
int32_t Day(int year, int month, int day) { return DayNumber(CivilDate{year, month, day}); }

ChildProgress ChildWithAnswers(const std::string& name, int fluentHundredths = DefaultFluentHundredths) {
  ChildProgress child = FixtureChild(name);
  // Set before the file is read into the same ChildAnswers; the case of the 5 s fluency time below
  // counts on the value surviving the read.
  child.answers.fluentHundredths = fluentHundredths;
  std::string error;
  // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so cannot
  // stand in a function that returns one.
  EXPECT_TRUE(ReadAnswersFile(ReportTestPath("fixtures/" + name + "/ANSWERS.TXT"), std::nullopt, child.answers, error))
      << error;
  return child;
}

// Piece 0 means all the bytes in one call: the step is then larger than the size, so the loop ends
// after one round. Otherwise the bytes go in pieces of that length, the last one perhaps shorter.
// Finishing comes once, after the last piece, when no more bytes can complete the last line.
ChildAnswers AnswersOf(const std::string& bytes, std::size_t piece = 0) {
  ChildAnswers answers;
  AnswersReading reading;
  reading.answers = &answers;
  if (piece == 0) piece = bytes.size() + 1;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    ReadAnswerBytes(reading, bytes.data() + at, std::min(piece, bytes.size() - at));
  FinishAnswerReading(reading);
  return answers;
}

// Row and column are a and b, but for division the divisor and the quotient: 56 / 8 is at (8, 7).
// The reference points into answers, so a temporary must not be passed if the result is kept.
const FactRecord& Fact(const ChildAnswers& answers, std::size_t kind, int row, int column) {
  return answers.kinds[kind].facts[FactIndex(FactPlace{row, column})];
}

TEST(ReportAnswerLine, WhatIsAnAnswerAndWhatIsNot) {
  const AnswerLine line = ParseAnswerLine("2027-01-03 14:05:07.25 mul 7 8 56 right 3.42 1");
  ASSERT_EQ(line.kind, AnswerLineKind::Answer);
  EXPECT_EQ(line.dayNumber, Day(2027, 1, 3));
  // Hundredths since midnight: 14:05:07 is 50707 s, so with the .25 the value is 5070725.
  EXPECT_EQ(line.timeHundredths, ((14 * 60 + 5) * 60 + 7) * 100 + 25);
  EXPECT_EQ(line.kindIndex, 2u);
  EXPECT_EQ(line.a, 7);
  EXPECT_EQ(line.b, 8);
  EXPECT_EQ(line.typed, 56);
  EXPECT_TRUE(line.right);
  EXPECT_EQ(line.secondsHundredths, 342);
  EXPECT_EQ(line.tryNumber, 1);
  EXPECT_EQ(ParseAnswerLine("TALVEK answers 1: date time kind a b typed result seconds try").kind,
            AnswerLineKind::Header);
  // The last hundredth of a day, a negative typed number and three digits of whole seconds are all
  // within the accepted form.
  const AnswerLine again = ParseAnswerLine("2027-12-31 23:59:59.99 div 56 8 -65543 wrong 123.40 2");
  ASSERT_EQ(again.kind, AnswerLineKind::Answer);
  EXPECT_EQ(again.typed, -65543);
  EXPECT_EQ(again.tryNumber, 2);
  EXPECT_FALSE(again.right);

  // All but the empty line differ from a good one in a single detail, such as a trailing or
  // doubled blank, one decimal in place of two, try 0, a capital letter or a day that does not
  // exist (2027 is no leap year). The form has to match exactly; nothing is repaired or guessed.
  for (const char* damaged : {
           "TALVEK answers 2: date time kind a b typed result seconds try",
           "TALVEK answers 1: date time kind a b typed result seconds try ",
           "2027-01-03 14:05:07.25 mul 7 8 56 right 3.42 1 ",
           "2027-01-03 14:05:07.25 mul 7  8 56 right 3.42 1",
           "2027-01-03 14:05:07.25 mul 7 8 56 right 3.4 1",
           "2027-01-03 14:05:07.25 mul 7 8 56 right 3.42 0",
           "2027-01-03 14:05:07.25 mul 7 8 56 Right 3.42 1",
           "2027-01-03 14:05:07.25 mod 7 8 56 right 3.42 1",
           "2027-01-03 14:05:07 mul 7 8 56 right 3.42 1",
           "2027-02-29 14:05:07.25 mul 7 8 56 right 3.42 1",
           "2027-01-03 24:05:07.25 mul 7 8 56 right 3.42 1",
           "2027-1-03 14:05:07.25 mul 7 8 56 right 3.42 1",
           "2027-01-03 14:05:07.25 mul 7 8 56 right 3.42",
           "2027-01-03 14:05:07.25 mul 123456 8 56 right 3.42 1",
           "2027-01-03 14:05:07.25 mul 7 8 5x6 right 3.42 1",
           "2027-01-03 14:05:07.25 mul 7 8 56 right -3.42 1",
           "",
       })
    EXPECT_EQ(ParseAnswerLine(damaged).kind, AnswerLineKind::NotUnderstood) << damaged;
}

TEST(ReportAnswersReader, EachFactKeepsItsCountsAndItsLastAskings) {
  const ChildAnswers answers = AnswersOf(
      "TALVEK answers 1: date time kind a b typed result seconds try\r\n"
      "2027-01-03 14:00:00.00 mul 7 8 54 wrong 6.00 1\r\n"
      "2027-01-03 14:00:08.00 mul 7 8 56 right 2.00 2\r\n"
      "2027-01-04 14:00:00.00 mul 7 8 56 right 2.50 1\r\n"
      "2027-01-04 14:00:10.00 sub 9 4 5 right 1.00 1\r\n"
      "2027-01-04 14:00:20.00 div 56 8 7 right 1.50 1\n"  // a bare LF, as an editor leaves
      "2027-01-04 14:00:30.00 mul 25 3 75 right 3.00 1\r\n");
  EXPECT_EQ(answers.skippedLines, 0u);
  EXPECT_EQ(answers.answers, 6u);
  // 25 x 3 is understood and counted among the six answers, but 25 lies beyond the grid, so no
  // fact takes it.
  EXPECT_EQ(answers.answersOffGrid, 1u);
  const FactRecord& sevenEights = Fact(answers, 2, 7, 8);
  // Try 1 opens an asking, and try 2 adds an answer to it. So 7 x 8 has three answers in two
  // askings, and only the asking of 4 January was right at its first answer.
  EXPECT_EQ(sevenEights.askings, 2u);
  EXPECT_EQ(sevenEights.answers, 3u);
  EXPECT_EQ(sevenEights.firstRights, 1u);
  EXPECT_EQ(sevenEights.lastDay, Day(2027, 1, 4));
  ASSERT_EQ(sevenEights.recentCount, 2u);
  // Recent counts back from the newest: 0 is the asking of 4 January with its 2.50 s, 1 that of 3
  // January, which stays wrong although its second try was right.
  EXPECT_TRUE(sevenEights.Recent(0).firstRight);
  EXPECT_EQ(sevenEights.Recent(0).firstHundredths, 250u);
  EXPECT_FALSE(sevenEights.Recent(1).firstRight);
  // 8 x 7 is a fact of its own; subtraction by 9 - 4, division by divisor 8 and quotient 7.
  EXPECT_EQ(Fact(answers, 2, 8, 7).askings, 0u);
  EXPECT_EQ(Fact(answers, 1, 9, 4).askings, 1u);
  EXPECT_EQ(Fact(answers, 3, 8, 7).askings, 1u);
  // Rows and columns share one range. The answer off the grid does not widen it: with 25 x 3 it
  // would run from 3 to 25.
  EXPECT_EQ(answers.kinds[2].lowestAsked, 7);
  EXPECT_EQ(answers.kinds[2].highestAsked, 8);
  // One note a day: on the first day 7 x 8 was missed, on the second not yet recalled again.
  ASSERT_EQ(answers.days.size(), 2u);
  EXPECT_FALSE(answers.days[0].recalled[2][FactIndex({7, 8})]);
  EXPECT_TRUE(answers.days[1].recalled[1][FactIndex({9, 4})]);
  // Answered is kept per kind and day: subtraction and division were first asked on the second
  // day.
  EXPECT_FALSE(answers.days[0].answered[1]);
  EXPECT_TRUE(answers.days[1].answered[3]);
}

TEST(ReportAnswersReader, DamagedCutAndContradictoryLinesAreSkippedAndCounted) {
  // The short string gets its length, 7, because it holds a zero byte, at which a plain literal
  // would end. The run of sevens is longer than LongestAnswerLine, so it goes beyond the longest
  // line the reader accepts.
  const ChildAnswers answers = AnswersOf(
      "TALVEK answers 1: date time kind a b typed result seconds try\r\n"
      "2027-01-03 14:00:00.00 mul 7 8 56 right 2.00 1\r\n"
      "2027-01-03 14:00:05.00 mul 7 8 57 right 2.00 1\r\n"  // right, but 57 is not 7 x 8
      "2027-01-03 14:00:10.00 add 7 8 15 wrong 2.00 1\r\n"  // wrong, but 15 is 7 + 8
      "2027-01-03 14:00:15.00 sub 3 8 -5 right 2.00 1\r\n"  // the drill never takes the larger away: off the grid
      "2027-01-03 14:00:20.00 div 7 0 0 right 2.00 1\r\n" +
      std::string(LongestAnswerLine + 10, '7') + std::string("\r\n\x00\x01\xff\r\n", 7) +
      "2027-01-03 14:00:25.00 mul 2 2 4 right 1.00 1");  // cut: no line end
  EXPECT_EQ(answers.answers, 3u);
  EXPECT_EQ(answers.answersOffGrid, 2u);
  // The five are the 57, the 15, the overlong line, the three stray bytes and the cut line. The
  // two answers off the grid are understood, so they count as answers and not as skipped.
  EXPECT_EQ(answers.skippedLines, 5u);
  EXPECT_EQ(answers.firstSkippedLine, 3u);
  EXPECT_EQ(Fact(answers, 2, 7, 8).askings, 1u);
  // The cut line would parse but for its missing line end. It is still left out, since a line that
  // was cut may lack digits without showing it.
  EXPECT_EQ(Fact(answers, 2, 2, 2).askings, 0u);
}

TEST(ReportAnswersReader, AnyPiecesOfTheBytesReadTheSame) {
  const std::string bytes = ReadReportTestFile("fixtures/dora/ANSWERS.TXT");
  const ChildAnswers whole = AnswersOf(bytes);
  // Pieces of one byte split each line at every place, between its CR and LF too, while 4096 bytes
  // bring many lines at once. State lost between two calls would show as a difference from the
  // whole.
  for (const std::size_t piece : {1u, 2u, 7u, 64u, 4096u}) {
    const ChildAnswers pieces = AnswersOf(bytes, piece);
    EXPECT_EQ(pieces.answers, whole.answers) << piece;
    EXPECT_EQ(pieces.skippedLines, whole.skippedLines) << piece;
    EXPECT_EQ(pieces.firstSkippedLine, whole.firstSkippedLine) << piece;
    EXPECT_EQ(pieces.days.size(), whole.days.size()) << piece;
    for (std::size_t k = 0; k < KindCount; ++k)
      for (std::size_t f = 0; f < FactsPerKind; ++f) {
        EXPECT_EQ(pieces.kinds[k].facts[f].answers, whole.kinds[k].facts[f].answers);
        // This is the ring's next place to write, so a lost or doubled asking shows here even when
        // the ring is full and its count no longer moves.
        EXPECT_EQ(pieces.kinds[k].facts[f].recentNext, whole.kinds[k].facts[f].recentNext);
      }
  }
  // Random bytes in random pieces never break it.
  std::mt19937 random(18);
  // The seed is fixed and the standard defines mt19937's sequence, so a failing round comes again
  // on the next run.
  for (int round = 0; round < 50; ++round) {
    std::string noise(static_cast<std::size_t>(random() % 3000), '\0');
    // About one byte in four is a line end, so the noise falls into many short lines and works the
    // line handling, not just the overlong case.
    for (char& c : noise) c = static_cast<char>(random() % 4 == 0 ? '\n' : random());
    // The 1 + keeps the piece from being 0, which would mean the whole input at once.
    const ChildAnswers read = AnswersOf(noise, 1 + random() % 300);
    EXPECT_EQ(read.answers, 0u);
  }
}

TEST(ReportAnswersReader, SinceADayLeavesOutTheAnswersBefore) {
  ChildAnswers answers;
  std::string error;
  ASSERT_TRUE(ReadAnswersFile(ReportTestPath("fixtures/dora/ANSWERS.TXT"), Day(2027, 1, 11), answers, error));
  EXPECT_EQ(answers.skippedLines, 5u);  // skipped lines are counted whatever their day
  // ASSERT, because front() on an empty vector is undefined.
  ASSERT_FALSE(answers.days.empty());
  EXPECT_EQ(answers.days.front().dayNumber, Day(2027, 1, 11));
  // 7 x 8 was asked on 2027-01-11 alone from then on, wrong at first.
  EXPECT_EQ(Fact(answers, 2, 7, 8).askings, 1u);
  EXPECT_EQ(Fact(answers, 2, 6, 9).askings, 0u);  // its last asking was on 2027-01-08
}

TEST(ReportAnswersReader, AMissingFileIsNoFaultADirectoryIs) {
  ChildAnswers answers;
  std::string error;
  EXPECT_TRUE(ReadAnswersFile(ReportTestPath("fixtures/anna/ANSWERS.TXT"), std::nullopt, answers, error));
  // With no file the call succeeds but read stays false, which tells a child who keeps no answers
  // from one whose file is still empty.
  EXPECT_FALSE(answers.read);
  EXPECT_FALSE(ReadAnswersFile(ReportTestPath("fixtures"), std::nullopt, answers, error));
  EXPECT_EQ(error, "it is a directory");
}

// One fact's history: for each asking, whether its first answer was right and how many hundredths
// of a second that answer took.
struct StateCase {
  std::vector<std::pair<bool, uint32_t>> firstAnswers;  // oldest first
  FactState state;
};

TEST(ReportFactState, TheLastThreeAskingsDecide) {
  // Only the last three askings are looked at. One wrong first answer among them gives Missed,
  // however quick it was; otherwise their median is held against 300. In the last case the three
  // are 100, 900 and 900, with a median of 900, so Slow; in the case of 500, 100 and 200 the
  // median is 200, so the single slow answer does no harm.
  const std::vector<StateCase> cases = {
      {{}, FactState::NotAsked},
      {{{true, 300}}, FactState::Recalled},  // within 3 s includes 3 s
      {{{true, 301}}, FactState::Slow},
      {{{false, 100}}, FactState::Missed},
      {{{true, 100}, {true, 500}}, FactState::Recalled},                             // median of two: their mean, 3 s
      {{{true, 100}, {true, 600}}, FactState::Slow},                                 // 3.5 s
      {{{true, 500}, {true, 100}, {true, 200}}, FactState::Recalled},                // the median, not the slowest
      {{{false, 100}, {true, 100}, {true, 100}, {true, 100}}, FactState::Recalled},  // older than the last three
      {{{true, 100}, {false, 100}, {true, 100}, {true, 100}}, FactState::Missed},
      {{{true, 100}, {true, 100}, {true, 900}, {true, 900}}, FactState::Slow},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    FactRecord fact;
    for (const auto& [right, hundredths] : cases[i].firstAnswers) {
      // Writes at recentNext and moves it on, wrapping at RecentAskings, while recentCount stops
      // at that size. The order matters: recentNext must point past the newest asking, or the
      // state would be taken from the wrong three.
      fact.recent[fact.recentNext] = RecentAsking{hundredths, right};
      fact.recentNext = static_cast<uint8_t>((fact.recentNext + 1) % RecentAskings);
      if (fact.recentCount < RecentAskings) ++fact.recentCount;
    }
    EXPECT_EQ(StateOf(fact, DefaultFluentHundredths), cases[i].state) << "case " << i;
  }
}

TEST(ReportFactState, TheRingKeepsTheNewestEight) {
  const std::string header = "TALVEK answers 1: date time kind a b typed result seconds try\r\n";
  std::string bytes = header;
  // Asking i takes i + 1 seconds and the first four are answered 6, so its time tells which asking
  // an entry is. All are try 1, which makes twelve askings of 2 + 3.
  for (int i = 0; i < 12; ++i)
    bytes += "2027-01-03 14:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".00 add 2 3 " +
             (i < 4 ? "6 wrong " : "5 right ") + std::to_string(i + 1) + ".00 1\r\n";
  const ChildAnswers answers = AnswersOf(bytes);
  const FactRecord& fact = Fact(answers, 0, 2, 3);
  EXPECT_EQ(fact.askings, 12u);
  // The totals go on counting after the ring is full: the eight right ones are counted out of all
  // twelve askings.
  EXPECT_EQ(fact.firstRights, 8u);
  EXPECT_EQ(fact.recentCount, RecentAskings);
  EXPECT_EQ(RecentWrong(fact), 0u);         // the four wrong ones are older than the eight kept
  EXPECT_EQ(MeanHundredths(fact), 850u);    // 5 to 12 s
  EXPECT_EQ(MedianHundredths(fact), 850u);  // (8 + 9) / 2
  // The state takes the last three, 10, 11 and 12 s, with a median of 11 s: within 12 s, but not
  // within 10 s. The median of all eight, 8.5 s, would have passed both.
  EXPECT_EQ(StateOf(fact, 1200), FactState::Recalled);
  EXPECT_EQ(StateOf(fact, 1000), FactState::Slow);
}

TEST(ReportFactGrid, TheRangeIsTheSettingsWidenedToTheFactsAsked) {
  ChildProgress child;
  // There is no header line here: the reader takes answers without one.
  child.answers = AnswersOf(
      "2027-01-03 14:00:00.00 mul 3 4 12 right 1.00 1\r\n"
      "2027-01-03 14:00:00.00 add 15 4 19 right 1.00 1\r\n"
      "2027-01-03 14:00:00.00 sub 6 6 0 right 1.00 1\r\n");
  child.settingsRange[2] = OperandRange{5, 10};
  child.settingsRange[0] = OperandRange{1, 25};  // a damaged settings file: to 20 at most
  child.settingsRange[3] = OperandRange{2, 6};   // no division answered: no grid
  const std::vector<KindGrid> grids = GridsOf(child);
  // Only the kinds with answers get a grid, in the order of their index, so division's settings
  // alone bring none.
  ASSERT_EQ(grids.size(), 3u);
  EXPECT_EQ(grids[0].kind, 0u);
  EXPECT_EQ(grids[0].lowest, 1);
  EXPECT_EQ(grids[0].highest, 20);
  // 1 to 25 is cut to 1 to 20, and 15 + 4 lies inside it: 20 x 20 facts.
  EXPECT_EQ(grids[0].counts.facts, 400u);
  EXPECT_EQ(grids[1].kind, 1u);  // subtraction without a parameter line: the facts asked alone
  EXPECT_EQ(grids[1].lowest, 6);
  EXPECT_EQ(grids[1].highest, 6);
  EXPECT_EQ(grids[1].counts.facts, 1u);
  // The settings say 5 to 10, but 3 x 4 was asked, so the grid starts at 3. That makes 8 x 8 = 64
  // facts, of which one is recalled and 63 are not asked.
  EXPECT_EQ(grids[2].lowest, 3);
  EXPECT_EQ(grids[2].highest, 10);
  EXPECT_EQ(grids[2].counts.facts, 64u);
  EXPECT_EQ(grids[2].counts.recalled, 1u);
  EXPECT_EQ(grids[2].counts.notAsked, 63u);
  // Subtraction's grid holds the triangle of b <= a.
  child.settingsRange[1] = OperandRange{1, 10};
  // 6 - 6 lies inside 1 to 10, so nothing is widened: 10 x 11 / 2 = 55 facts.
  EXPECT_EQ(GridsOf(child)[1].counts.facts, 55u);
}

TEST(ReportFixtureDora, EachFactsStateFromItsAnswers) {
  const ChildProgress dora = ChildWithAnswers("dora");
  const ChildAnswers& answers = dora.answers;
  // Another version's header, a hand-edited answer, a contradicted result, a
  // date that is not one, the cut last line.
  EXPECT_EQ(answers.skippedLines, 5u);
  EXPECT_EQ(answers.firstSkippedLine, 41u);
  EXPECT_EQ(answers.answersOffGrid, 1u);
  const std::vector<KindGrid> grids = GridsOf(dora);
  // Dora answered addition and multiplication, so grids[0] is addition and grids[1]
  // multiplication.
  ASSERT_EQ(grids.size(), 2u);
  const KindGrid& multiplication = grids[1];
  EXPECT_EQ(multiplication.kind, 2u);
  EXPECT_EQ(multiplication.lowest, 2);
  EXPECT_EQ(multiplication.highest, 12);
  EXPECT_EQ(StateAt(dora, multiplication, {7, 8}), FactState::Missed);
  EXPECT_EQ(StateAt(dora, multiplication, {12, 12}), FactState::Missed);  // one wrong in its last three
  EXPECT_EQ(StateAt(dora, multiplication, {6, 9}), FactState::Slow);
  EXPECT_EQ(StateAt(dora, multiplication, {8, 7}), FactState::Recalled);
  // The drill of 2027-01-13 has no summary line: its answers count all the same.
  EXPECT_EQ(StateAt(dora, multiplication, {4, 4}), FactState::Recalled);
  EXPECT_EQ(StateAt(dora, multiplication, {9, 3}), FactState::Recalled);
  EXPECT_EQ(StateAt(dora, multiplication, {11, 11}), FactState::NotAsked);
  EXPECT_EQ(StateAt(dora, grids[0], {9, 7}), FactState::Slow);
  EXPECT_EQ(StateAt(dora, grids[0], {8, 6}), FactState::Recalled);  // wrong once, then right three times
  // With a fluency time of 5 s, the slow facts are recalled.
  const ChildProgress patient = ChildWithAnswers("dora", 500);
  // Multiplication's grid was made from dora, but the state is worked out from the child passed
  // in, so patient's fluency time decides. More time does not help 7 x 8, whose first answers were
  // wrong.
  EXPECT_EQ(StateAt(patient, multiplication, {6, 9}), FactState::Recalled);
  EXPECT_EQ(StateAt(patient, multiplication, {7, 8}), FactState::Missed);
}

TEST(ReportFixtureDora, TheProgressLineEndsAtTheGridsCount) {
  const ChildProgress dora = ChildWithAnswers("dora");
  for (const KindGrid& grid : GridsOf(dora)) {
    const std::vector<RecalledShare> shares = RecalledOverTime(dora, grid);
    ASSERT_FALSE(shares.empty());
    // The last point has to agree with the grid's own count, or the progress line and the grid
    // would contradict each other in the report.
    EXPECT_EQ(shares.back().recalled, grid.counts.recalled);
    // Strictly rising days mean that a day has one point at most.
    for (std::size_t i = 1; i < shares.size(); ++i) EXPECT_LT(shares[i - 1].dayNumber, shares[i].dayNumber);
    EXPECT_EQ(shares.front().facts, 121u);
  }
  // Multiplication was answered on the day without a summary line, addition not.
  const std::vector<KindGrid> grids = GridsOf(dora);
  EXPECT_EQ(RecalledOverTime(dora, grids[1]).back().dayNumber, Day(2027, 1, 13));
  EXPECT_EQ(RecalledOverTime(dora, grids[0]).back().dayNumber, Day(2027, 1, 12));
}

TEST(ReportPracticeAdvice, MissedFirstThenSlowWithWhyAndTheSettings) {
  const ChildProgress dora = ChildWithAnswers("dora");
  const PracticeAdvice advice = AdviceFor(dora, GridsOf(dora));
  ASSERT_EQ(advice.facts.size(), 4u);
  EXPECT_EQ(QuestionText(advice.facts[0].kind, advice.facts[0].place), "7 x 8");
  EXPECT_EQ(WhyText(advice.facts[0]), "wrong 4 times in 5, 6.2 s on average");
  EXPECT_EQ(QuestionText(advice.facts[1].kind, advice.facts[1].place), "12 x 12");
  EXPECT_EQ(WhyText(advice.facts[1]), "wrong once in 3, 2.8 s on average");
  EXPECT_EQ(QuestionText(advice.facts[2].kind, advice.facts[2].place), "6 x 9");
  EXPECT_EQ(WhyText(advice.facts[2]), "right each time, 4.3 s on average");
  EXPECT_EQ(QuestionText(advice.facts[3].kind, advice.facts[3].place), "9 + 7");
  // The settings span the operands of the four facts, from the 6 of 6 x 9 to the 12 of 12 x 12,
  // and take in both kinds because 9 + 7 is an addition.
  EXPECT_EQ(advice.settings.minimum, 6);
  EXPECT_EQ(advice.settings.maximum, 12);
  EXPECT_FALSE(advice.settings.inUse);
  EXPECT_EQ(SettingsText(advice.settings), "addition and multiplication, minimum 6, maximum 12, 15 minutes");
}

TEST(ReportPracticeAdvice, ClusteredFactsGetANarrowShortDrillInTheDialoguesLimits) {
  ChildProgress child;
  child.answers = AnswersOf(
      "2027-01-03 14:00:00.00 mul 7 8 54 wrong 6.00 1\r\n"
      "2027-01-03 14:00:09.00 mul 7 8 56 right 3.00 2\r\n"
      "2027-01-03 14:00:20.00 mul 8 7 56 right 4.00 1\r\n"
      "2027-01-03 14:00:30.00 mul 2 2 4 right 1.00 1\r\n");
  child.settingsRange[2] = OperandRange{1, 10};
  const PracticeAdvice advice = AdviceFor(child, GridsOf(child));
  // 7 x 8 was missed and 8 x 7 took 4 s, over the default 3 s. 2 x 2 was recalled, so it is not
  // advised and does not pull the minimum down to 2.
  ASSERT_EQ(advice.facts.size(), 2u);
  // Only first answers go into the average: with the second try's 3.00 s it would be 4.5 s.
  EXPECT_EQ(WhyText(advice.facts[0]), "wrong once in 1, 6.0 s on average");
  EXPECT_EQ(WhyText(advice.facts[1]), "right, 4.0 s on average");
  // 7 and 8 only: 3 x 4 draws of 7 s, 1.4 minutes, at least 3.
  EXPECT_EQ(SettingsText(advice.settings), "multiplication only, minimum 7, maximum 8, 3 minutes");
  // Facts of 12 to 15: the dialogue's minimum goes to 10 at most.
  ChildProgress high;
  high.answers = AnswersOf("2027-01-03 14:00:00.00 add 15 12 26 wrong 9.00 1\r\n");
  const PracticeAdvice highAdvice = AdviceFor(high, GridsOf(high));
  // The lowest operand is 12, yet the minimum stays at 10, while the maximum follows the 15.
  EXPECT_EQ(highAdvice.settings.minimum, 10);
  EXPECT_EQ(highAdvice.settings.maximum, 15);
  EXPECT_TRUE(AdviceFor(ChildProgress{}, {}).facts.empty());
}

}  // namespace
