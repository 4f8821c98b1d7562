#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/question_generator.h"
#include "drill_fixture.h"
#include "fake/fake_platform.h"
#include "platform/exit.h"
#include "results/answers_log.h"

namespace {

using namespace drill_fixture;

constexpr int64_t Second_ms = 1000;
const std::string Header = std::string(AnswersHeaderLine) + "\r\n";

// Additions 1 to 20 for one minute, sound on.
const std::string AdditionsForAMinute{4, 0, 1, 0, 0, 0, 1, 20, 1, 1};

std::vector<std::string> FilesHere() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A whole drill of the program in a directory of its own, at 10:00 on
// 22 December 2026, "6 + 9 = " its only question: wrong at 5 s, wrong again
// at 10 s, right at 61 s, after the minute.
struct AnswersDrill : ::testing::Test {
  TempDirectory directory;
  void SetUp() override {
    ResetFakeAndProgramState();
    WriteFixtureFont();
    WriteFileBytes("TALVEK.CFG", AdditionsForAMinute);
    SetFakeClock(2026, 12, 22, 10, 0, 0);
    Fake().scriptedRandom = {5, 8, 0, 4};
    const int64_t start = Fake().nowMs;
    PressKeysAt(start + 5 * Second_ms, "14\r");
    PressKeysAt(start + 10 * Second_ms, "3\r");
    PressKeysAt(start + 61 * Second_ms, "015\r");
  }
};

// Each try's question is shown again after the half second of the "incorrect"
// tone; its seconds run from there to its Enter.
const std::string DrillLines =
    "2026-12-22 10:00:00.00 add 6 9 14 wrong 5.00 1\r\n"
    "2026-12-22 10:00:05.50 add 6 9 3 wrong 4.50 2\r\n"
    "2026-12-22 10:00:10.50 add 6 9 15 right 50.50 3\r\n";

TEST_F(AnswersDrill, ADirectoryWithTheFileGetsALineForEveryAnswer) {
  const std::string earlier = Header + "2026-12-21 09:00:00.00 mul 7 8 56 right 3.42 1\r\n";
  WriteFileBytes("ANSWERS.TXT", earlier);
  EXPECT_EQ(RunProgram({}), 0);
  EXPECT_EQ(ReadFileBytes("ANSWERS.TXT"), earlier + DrillLines);
  // The summary line as ever.
  const std::string log = ReadFileBytes("RESULTS.TXT");
  EXPECT_EQ(log.substr(log.size() - 28), " 2026 12 22      add:(1/3)\r\n");
}

TEST_F(AnswersDrill, ADirectoryWithoutTheFileGetsNoneAndKeepsNoAnswer) {
  EXPECT_EQ(RunProgram({}), 0);
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"RESULTS.TXT", "TALVEK.CFG", "TALVEK.FNT"}));
  EXPECT_EQ(answerStore.answers, 0u);
  EXPECT_TRUE(answerStore.lines.empty());
}

// Whatever stands in the file's place, the drill ends as ever, and that
// entry is left as it was.
TEST_F(AnswersDrill, AnEntryThatIsNoFileIsLeftAsItIs) {
  for (const char* kind : {"directory", "pipe"}) {
    SCOPED_TRACE(kind);
    SetUp();
    std::filesystem::remove_all("ANSWERS.TXT");
    if (std::string(kind) == "directory")
      std::filesystem::create_directory("ANSWERS.TXT");
    else
      ASSERT_EQ(mkfifo("ANSWERS.TXT", 0600), 0);
    EXPECT_EQ(RunProgram({}), 0);
    const auto status = std::filesystem::symlink_status("ANSWERS.TXT");
    EXPECT_EQ(status.type(), std::string(kind) == "directory" ? std::filesystem::file_type::directory
                                                              : std::filesystem::file_type::fifo);
    EXPECT_NE(ReadFileBytes("RESULTS.TXT").find("add:(1/3)"), std::string::npos);
  }
}

// A stop from outside during the closing tune: the answers are written with
// the summary line, and then the program ends.
TEST_F(AnswersDrill, AStopDuringTheCloseStillWritesTheAnswers) {
  WriteFileBytes("ANSWERS.TXT", Header);
  Fake().stopSignal = 15;
  Fake().stopAtPause = 3;  // the three feedbacks' pauses come first
  EXPECT_EQ(RunProgram({}), ExitInterruptBase + 15);
  EXPECT_EQ(Fake().sounds.back(), Off);
  EXPECT_EQ(Fake().sounds[Fake().sounds.size() - 2], Pause(0));  // the tune cut short
  EXPECT_EQ(ReadFileBytes("ANSWERS.TXT"), Header + DrillLines);
  EXPECT_NE(ReadFileBytes("RESULTS.TXT").find("add:(1/3)"), std::string::npos);
}

// A drill stopped before its close leaves no answer, as it leaves no summary.
TEST_F(AnswersDrill, ADrillStoppedBeforeItsCloseLeavesNoAnswer) {
  WriteFileBytes("ANSWERS.TXT", Header);
  Fake().keys.pop_back();  // the keyboard input ends while the question waits
  EXPECT_EQ(RunProgram({}), ExitEndOfInput);
  EXPECT_EQ(ReadFileBytes("ANSWERS.TXT"), Header);
}

TEST(AnswerLine, SaysTheAnswerInTheFilesFormat) {
  struct Case {
    AnswerRecord answer;
    const char* line;
  };
  const Case cases[] = {
      {{{2027, 1, 3, 0, 14, 5, 7, 25}, 342, 7, 8, 56, 1, Operation::Multiplication, true},
       "2027-01-03 14:05:07.25 mul 7 8 56 right 3.42 1"},
      {{{2026, 12, 31, 0, 0, 0, 0, 0}, 0, 56, 7, 0, 2, Operation::Division, false},
       "2026-12-31 00:00:00.00 div 56 7 0 wrong 0.00 2"},
      {{{2026, 3, 9, 0, 23, 59, 59, 99}, 1230, 12, 5, 999999999, 12, Operation::Subtraction, false},
       "2026-03-09 23:59:59.99 sub 12 5 999999999 wrong 12.30 12"},
      {{{2026, 3, 9, 0, 8, 0, 1, 2}, 87, 200, 200, 40000, 1, Operation::Addition, false},
       "2026-03-09 08:00:01.02 add 200 200 40000 wrong 0.87 1"},
  };
  for (const Case& one : cases) EXPECT_EQ(AnswerLine(one.answer), one.line);
}

// The file names the numbers in the order the child saw them.
TEST(AnswerLine, ADivisionShowsTheProductFirst) {
  DrillState question;
  question.operandA = 7;
  question.operandB = 8;
  question.operation = Operation::Division;
  EXPECT_EQ(NumbersShown(question).first, 56);
  EXPECT_EQ(NumbersShown(question).second, 7);
  question.operation = Operation::Subtraction;
  EXPECT_EQ(NumbersShown(question).first, 7);
  EXPECT_EQ(NumbersShown(question).second, 8);
}

TEST(AnswerTimes, CountAcrossMidnightAndNeverBelowZero) {
  const ClockStamp beforeMidnight{2026, 12, 31, 4, 23, 59, 58, 50};
  const ClockStamp afterMidnight{2027, 1, 1, 5, 0, 0, 1, 25};
  EXPECT_EQ(HundredthsBetween(beforeMidnight, afterMidnight), 275u);
  EXPECT_EQ(HundredthsBetween(afterMidnight, beforeMidnight), 0u);
  EXPECT_EQ(HundredthsBetween(afterMidnight, afterMidnight), 0u);
}

struct AnswerStoreTest : ::testing::Test {
  TempDirectory directory;
  void SetUp() override { ResetFakeAndProgramState(); }
};

AnswerRecord AnswerNumber(int32_t n) {
  AnswerRecord answer;
  answer.shown = {2026, 12, 22, 2, 10, 0, 0, 0};
  answer.first = n;
  return answer;
}

TEST_F(AnswerStoreTest, AFullStoreKeepsItsFirstAnswersAndCountsTheRest) {
  WriteFileBytes("ANSWERS.TXT", "");
  StartAnswerStore();
  for (std::size_t n = 0; n < AnswerStoreCapacity + 3; ++n) KeepAnswer(AnswerNumber(static_cast<int32_t>(n)));
  ASSERT_EQ(answerStore.answers, AnswerStoreCapacity);
  const std::string last = AnswerLine(AnswerNumber(static_cast<int32_t>(AnswerStoreCapacity - 1))) + "\r\n";
  ASSERT_GT(answerStore.lines.size(), last.size());
  EXPECT_EQ(answerStore.lines.substr(answerStore.lines.size() - last.size()), last);
  const std::string first = AnswerLine(AnswerNumber(0)) + "\r\n";
  EXPECT_EQ(answerStore.lines.substr(0, first.size()), first);
  EXPECT_EQ(answerStore.leftOut, 3u);
  // The next drill starts empty.
  StartAnswerStore();
  EXPECT_EQ(answerStore.answers, 0u);
  EXPECT_TRUE(answerStore.lines.empty());
  EXPECT_EQ(answerStore.leftOut, 0u);
}

// Only a file there at the drill's start takes the answers; the program never
// makes one, even when it is removed or made during the drill.
TEST_F(AnswerStoreTest, TheFileMustBeThereAtTheStartAndAtTheClose) {
  StartAnswerStore();
  WriteFileBytes("ANSWERS.TXT", Header);
  KeepAnswer(AnswerNumber(1));
  EXPECT_FALSE(AppendAnswers());
  EXPECT_EQ(ReadFileBytes("ANSWERS.TXT"), Header);

  StartAnswerStore();
  KeepAnswer(AnswerNumber(1));
  std::filesystem::remove("ANSWERS.TXT");
  EXPECT_FALSE(AppendAnswers());
  EXPECT_FALSE(std::filesystem::exists("ANSWERS.TXT"));
}

}  // namespace
