/*
 * Drives the settings dialogue on a fake platform. A test queues all its key presses and typed
 * lines first, runs the dialogue, then compares the transcript and the bytes of TALVEK.CFG and
 * RESULTS.TXT. Keys and lines wait in two separate queues, so the order within each one has to
 * match the order in which the dialogue asks. Some tests start the program with /C, which loads
 * the settings file itself, while others call the screen directly on the shared settings record.
 * The last tests call the two input readers alone, without the dialogue around them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/settings.h"
#include "fake/fake_platform.h"
#include "screens/settings_screen.h"
#include "start_banner.h"

namespace {

using namespace std::string_literals;

// The key that answers this question is not echoed, so a transcript that runs to the end of the
// dialogue stops right after this text.
constexpr const char* ExitQuestion = "Exit to DOS y/n (hit n to begin a TALVEK session): ";
constexpr const char* Warning = "*** you must select at least one question type - hit enter";

// Count 7, addition and multiplication, 2 to 12, 5 minutes, sound on.
const std::string StoredBytes = "\x07\x00\x01\x00\x01\x00\x02\x0C\x05\x01"s;

// The summary as the dialogue shows it, from a cleared screen to its question.
std::string Summary(int count, const char* kinds, int min, int max, int minutes, char sound) {
  // The letters of kinds stand in the order add, subtract, multiply, divide. The first to_string
  // makes the whole chain a std::string, so adding kinds[0] or sound appends one character instead
  // of moving a pointer. The text ends at the question itself; a caller adds what the answer
  // brings, a bare line break for n or the y with its echo and the new questions.
  return "\fTALVEK   Number of times used: " + std::to_string(count) + "   Current parameters:\n\n" +
         "Create addition questions: " + kinds[0] + "\n" + "Create subtraction questions: " + kinds[1] + "\n" +
         "Create multiplication questions: " + kinds[2] + "\n" + "Create division questions: " + kinds[3] + "\n" +
         "minimum number used to generate questions: " + std::to_string(min) + "\n" +
         "maximum number used to generate questions: " + std::to_string(max) + "\n" +
         "duration of session in minutes: " + std::to_string(minutes) + "\n" + "turn sound on: " + sound + "\n\n" +
         "Make any changes? y/n: ";
}

// One editing pass: the keys of the kinds and the sound, the three number lines.
void ScriptEditingPass(const char* kindKeys, const std::string& min, const std::string& max, const std::string& minutes,
                       char soundKey) {
  // Answers the question under the summary; without it the first kind key would be taken as that
  // answer and all later keys would shift by one.
  PressKeys("y");
  PressKeys(kindKeys);
  // The three entries have to be in range. A rejected one makes the dialogue take the next queued
  // line, so a minimum of 11 followed by a maximum of 8 would set the minimum to 8 and leave the
  // later questions one line short.
  TypeLine(min);
  TypeLine(max);
  TypeLine(minutes);
  PressKeys(std::string(1, soundKey));
}

// GoogleTest builds a new fixture object for each test, so the directory member is constructed
// before SetUp runs and destroyed after the test body. The tests name their files without a path,
// relative to the current directory.
class SettingsScreen : public testing::Test {
 protected:
  void SetUp() override {
    ResetFakeAndProgramState();
    // Fixes the date that opens each parameter line, so the log can be compared as a whole: month
    // and day are padded to two places, giving " 2026  3 14".
    SetFakeClock(2026, 3, 14, 9, 30, 0);
  }
  TempDirectory directory;
};

TEST_F(SettingsScreen, AChangeIsShownSavedAndLoggedThenYEndsTheProgram) {
  WriteFileBytes("TALVEK.CFG", StoredBytes);
  ScriptEditingPass("YnyN", "3", "15", "10", 'n');
  // The n accepts the second summary, which leads to the save; the y then answers the exit
  // question.
  PressKeys("ny");

  EXPECT_EQ(RunProgram({"/C"}), 0);

  // Keys are echoed in upper case however they were typed, so the n of "YnyN" shows as N. The
  // lower bound offered for the maximum is the minimum just entered, hence 3-20 after the 3.
  const std::string expected = std::string(Banner) +
                               "\fTALVEK   Number of times used: 7   Current parameters:\n"
                               "\n"
                               "Create addition questions: Y\n"
                               "Create subtraction questions: N\n"
                               "Create multiplication questions: Y\n"
                               "Create division questions: N\n"
                               "minimum number used to generate questions: 2\n"
                               "maximum number used to generate questions: 12\n"
                               "duration of session in minutes: 5\n"
                               "turn sound on: Y\n"
                               "\n"
                               "Make any changes? y/n: y\n"
                               "\n"
                               "Create addition questions y/n: Y\n"
                               "Create subtraction questions y/n: N\n"
                               "Create multiplication questions y/n: Y\n"
                               "Create division questions y/n: N\n"
                               "minimum number used to generate questions (1-10): 3\n"
                               "maximum number used to generate questions (3-20): 15\n"
                               "duration of session in minutes (1-30): 10\n"
                               "Turn sound on y/n: N\n" +
                               Summary(7, "YNYN", 3, 15, 10, 'N') + "\n" + ExitQuestion;
  EXPECT_EQ(Fake().transcript, expected);

  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), "\x07\x00\x01\x00\x01\x00\x03\x0F\x0A\x00"s);
  // With no log there yet, the file gets its heading and a line for the settings as loaded, 2 to
  // 12 with sound on, ahead of the line for the change.
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"),
            "Results for TALVEK\r\n"
            "\r\n"
            " 2026  3 14  Quest ( add mul )   min: 2  max: 12  dur: 5  sound: on\r\n"
            " 2026  3 14  Quest ( add mul )   min: 3  max: 15  dur: 10  sound: off\r\n");
}

// The save and its parameter line are one step: a stop from outside that
// comes while it runs ends the program with 128 plus its number only after
// both are written, before the exit question.
TEST_F(SettingsScreen, AStopDuringTheSaveComesAfterTheParameterLine) {
  WriteFileBytes("TALVEK.CFG", StoredBytes);
  // A log that already exists gets no heading and no line for the loaded settings, so the change
  // adds exactly one line to it.
  WriteFileBytes("RESULTS.TXT", "old log\r\n");
  Fake().stopSignal = 15;
  Fake().stopAtHold = true;
  ScriptEditingPass("YnyN", "3", "15", "10", 'n');
  PressKeys("ny");

  EXPECT_EQ(RunProgram({"/C"}), 128 + 15);

  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), "\x07\x00\x01\x00\x01\x00\x03\x0F\x0A\x00"s);
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"),
            "old log\r\n 2026  3 14  Quest ( add mul )   min: 3  max: 15  dur: 10  sound: off\r\n");
  EXPECT_EQ(Fake().transcript.find(ExitQuestion), std::string::npos);
  // One held step spans both writes. With two, a stop could come in between and leave a saved
  // change without its parameter line.
  EXPECT_EQ(Fake().heldSteps, 1);
}

// The log says a change was saved only when the file holds it: a settings
// file marked read-only keeps the old settings, and no parameter line is
// appended; the dialogue goes on to its exit question as ever.
TEST_F(SettingsScreen, AChangeThatCannotBeSavedIsNotLogged) {
  WriteFileBytes("TALVEK.CFG", StoredBytes);
  // Mode 0444 takes write permission from the owner too. The system does not hold the superuser to
  // it, so the outcome rests on an ordinary user running the test.
  ASSERT_EQ(chmod("TALVEK.CFG", 0444), 0);
  WriteFileBytes("RESULTS.TXT", "old log\r\n");
  ScriptEditingPass("YnyN", "3", "15", "10", 'n');
  PressKeys("ny");

  EXPECT_EQ(RunProgram({"/C"}), 0);

  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), StoredBytes);
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), "old log\r\n");
  EXPECT_TRUE(Fake().transcript.ends_with(ExitQuestion));
}

TEST_F(SettingsScreen, NoChangeWritesNothingAndTheExitQuestionFollowsOnTheNextLine) {
  // Two bytes too many: a save would cut them off.
  const std::string long_file = StoredBytes + "\x55\x66"s;
  WriteFileBytes("TALVEK.CFG", long_file);
  WriteFileBytes("RESULTS.TXT", "old log\r\n");
  PressKeys("ny");

  EXPECT_EQ(RunProgram({"/C"}), 0);

  // An n to the changes question is not echoed; only the line break follows it, whereas a y
  // appears in the transcript.
  EXPECT_EQ(Fake().transcript, Banner + Summary(7, "YNYN", 2, 12, 5, 'Y') + "\n" + ExitQuestion);
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), long_file);
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), "old log\r\n");
}

// The first n meets a summary with no kind enabled, so it brings the warning, a wait for Enter and
// the same summary again. A pass that leaves all four off ends in the same loop. Only after
// division is switched on does n lead on to the exit question.
TEST_F(SettingsScreen, NoKindEnabledWarnsAndCanOnlyBeLeftAfterEnablingOne) {
  // No settings file: every kind off, every number 0.
  PressKeys("n");
  // Whatever is typed before Enter is echoed after the warning and otherwise ignored.
  TypeLine("whatever");
  ScriptEditingPass("nnnn", "1", "5", "2", 'y');  // all four off again
  PressKeys("n");
  TypeLine("");
  ScriptEditingPass("nnny", "1", "5", "2", 'y');
  PressKeys("nn");

  RunSettingsScreen();

  const std::string none_pass =
      "y\n\nCreate addition questions y/n: N\nCreate subtraction questions y/n: N\n"
      "Create multiplication questions y/n: N\nCreate division questions y/n: N\n"
      "minimum number used to generate questions (1-10): 1\nmaximum number used to generate questions (1-20): 5\n"
      "duration of session in minutes (1-30): 2\nTurn sound on y/n: Y\n";
  const std::string division_pass =
      "y\n\nCreate addition questions y/n: N\nCreate subtraction questions y/n: N\n"
      "Create multiplication questions y/n: N\nCreate division questions y/n: Y\n"
      "minimum number used to generate questions (1-10): 1\nmaximum number used to generate questions (1-20): 5\n"
      "duration of session in minutes (1-30): 2\nTurn sound on y/n: Y\n";
  const std::string empty_summary = Summary(0, "NNNN", 0, 0, 0, 'N');
  const std::string none_summary = Summary(0, "NNNN", 1, 5, 2, 'Y');
  EXPECT_EQ(Fake().transcript, empty_summary + "\n" + Warning + "whatever\n" + empty_summary + none_pass +
                                   none_summary + "\n" + Warning + "\n" + none_summary + division_pass +
                                   Summary(0, "NNNY", 1, 5, 2, 'Y') + "\n" + ExitQuestion);
  // Both queues being empty shows that each scripted answer was read, so no question was skipped.
  EXPECT_TRUE(Fake().keys.empty());
  EXPECT_TRUE(Fake().lines.empty());
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), "\x00\x00\x00\x00\x00\x01\x01\x05\x02\x01"s);
}

TEST_F(SettingsScreen, TwoPassesSaveOnceWithTheLastValues) {
  WriteFileBytes("TALVEK.CFG", StoredBytes);
  // An empty log still counts as an existing one: no heading is expected below.
  WriteFileBytes("RESULTS.TXT", "");
  ScriptEditingPass("yyyy", "4", "8", "3", 'y');
  ScriptEditingPass("nynn", "6", "9", "7", 'n');
  PressKeys("nn");

  // Calling the screen directly skips the program's own loading. Without this line the record
  // would still hold zeros, and the save would write a count of 0 instead of 7.
  LoadSettings();
  RunSettingsScreen();  // n at the exit question: back to the caller for a drill

  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), "\x07\x00\x00\x01\x00\x00\x06\x09\x07\x00"s);
  // The single line carries the second pass, 6 to 9 for 7 minutes; the 4 to 8 of the first pass is
  // neither saved nor logged on its own.
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), " 2026  3 14  Quest ( sub )   min: 6  max: 9  dur: 7  sound: off\r\n");
  EXPECT_EQ(settings.minNumber, 6);
  EXPECT_EQ(settings.usageCount, 7);
  EXPECT_TRUE(Fake().keys.empty());
}

TEST_F(SettingsScreen, TheSameValuesEnteredAgainStillSaveAndLog) {
  // The eleventh byte makes the save visible: the values stay the same, so only the cut back to
  // ten bytes shows that the file was written.
  WriteFileBytes("TALVEK.CFG", StoredBytes + "\x01"s);
  WriteFileBytes("RESULTS.TXT", "");
  ScriptEditingPass("ynyn", "2", "12", "5", 'y');
  PressKeys("ny");

  EXPECT_EQ(RunProgram({"/C"}), 0);

  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), StoredBytes);
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), " 2026  3 14  Quest ( add mul )   min: 2  max: 12  dur: 5  sound: on\r\n");
}

TEST_F(SettingsScreen, AMinimumOfTenAsksForTenToTwenty) {
  settings.enabled[0] = true;
  PressKeys("y");
  PressKeys("yyyy");
  TypeLine("10");
  // With a minimum of 10, the 9 is too low and the 21 too high; the second 10 is taken, as both
  // bounds count as in range. The question is not repeated after a rejected entry, so the
  // transcript shows the three entries on successive lines.
  TypeLine("9");
  TypeLine("21");
  TypeLine("10");
  TypeLine("30");
  // These answer the sound question, the changes question and the exit question in turn.
  PressKeys("nnn");

  RunSettingsScreen();

  EXPECT_NE(Fake().transcript.find("minimum number used to generate questions (1-10): 10\n"
                                   "maximum number used to generate questions (10-20): 9\n21\n10\n"
                                   "duration of session in minutes (1-30): 30\n"),
            std::string::npos);
  EXPECT_EQ(settings.minNumber, 10);
  EXPECT_EQ(settings.maxNumber, 10);
  EXPECT_EQ(settings.durationMinutes, 30);
}

TEST_F(SettingsScreen, StoredValuesOutsideTheRangesAreShownAsTheyAre) {
  // The count is E8 03, low byte first: 0x03E8 is 1000. The flag byte 02 is not 1 and so shows as
  // N, and C8, 00 and FF give 200, 0 and 255. The ranges bind typed entries, not loaded ones.
  WriteFileBytes("TALVEK.CFG", "\xE8\x03\x02\x01\x00\x00\xC8\x00\xFF\x00"s);
  PressKeys("ny");
  EXPECT_EQ(RunProgram({"/C"}), 0);
  // The screen text starts after the last clearing, so the banner is gone and the summary's
  // leading form feed is dropped from the expected text.
  EXPECT_EQ(ScreenText(), Summary(1000, "NYNN", 200, 0, 255, 'N').substr(1) + "\n" + ExitQuestion);
}

struct NumberCase {
  const char* what;
  std::vector<std::string> lines;
  int16_t value;
  // How many of the case's own lines stay unread once an entry is accepted.
  std::size_t linesLeft;
};

class ReadNumberInRangeTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberInRangeTest, TakesTheFirstWordOfALineWhenItIsANumberInRange) {
  ResetFakeAndProgramState();
  for (const std::string& line : GetParam().lines) TypeLine(line);
  // A sentinel behind the case's lines, which accounts for the + 1 below. A reader that wrongly
  // rejects the last good entry would go on and consume it.
  TypeLine("left over");
  EXPECT_EQ(ReadNumberInRange(1, 10), GetParam().value);
  EXPECT_EQ(Fake().lines.size(), GetParam().linesLeft + 1);
}

// The count of unread lines matters as much as the value. In the huge number case 65538 cut to 16
// bits would be 2, the very value expected, but accepting it would leave two lines unread instead
// of none.
INSTANTIATE_TEST_SUITE_P(
    Entries, ReadNumberInRangeTest,
    testing::Values(NumberCase{"in range", {"7"}, 7, 0}, NumberCase{"both ends", {"1"}, 1, 0},
                    NumberCase{"below and above", {"0", "11", "10"}, 10, 0},
                    NumberCase{"a word, digits with a letter", {"three", "12a", "3x", "4"}, 4, 0},
                    NumberCase{"empty and blank lines are passed over", {"", "   ", "\t", "5"}, 5, 0},
                    NumberCase{"the rest of the line is discarded", {"3 4", "9"}, 3, 1},
                    NumberCase{"blanks around the entry", {"   8   "}, 8, 0},
                    NumberCase{"a word then a number is rejected whole", {"word 5", "6"}, 6, 0},
                    NumberCase{"a rejected number's rest goes with it", {"11 5", "2"}, 2, 0},
                    NumberCase{"a huge number", {"99999999999999999999", "65538", "32769", "2"}, 2, 0},
                    NumberCase{"signs", {"-3", "+", "-", "+-2", "+6"}, 6, 0},
                    NumberCase{"leading zeros count for nothing", {"0000000000000000000007"}, 7, 0},
                    NumberCase{"no other characters", {"5.0", "0x5", "5,", "1e1", "9"}, 9, 0}));

TEST(ReadNumberInRange, NegativeBoundsAreComparedExactly) {
  ResetFakeAndProgramState();
  // One below the smallest int16_t. That smallest value, -32768, is the lower bound here and
  // itself counts as in range.
  TypeLine("-32769");
  TypeLine("-32768");
  EXPECT_EQ(ReadNumberInRange(-32768, -5), -32768);
}

TEST(ReadYesNo, IgnoresEveryOtherKeySilentlyExtendedKeysWhole) {
  ResetFakeAndProgramState();
  // x, Enter, Esc, Shift+F6 (0 then 89, the code of Y), then n.
  PressKeys("x\r\x1b");
  // The length is given because a plain literal would end at its zero byte and queue nothing. If
  // the reader dropped the 0 alone, the Y behind it would count as a yes and the first call would
  // return Y.
  PressKeys(std::string("\0Y", 2));
  PressKeys("nY");
  EXPECT_EQ(ReadYesNo(), 'N');
  EXPECT_EQ(ReadYesNo(), 'Y');
  // The reader echoes nothing, not even an accepted key; the letters seen in the dialogue are
  // written by its caller.
  EXPECT_EQ(Fake().transcript, "");
}

TEST(ReadYesNo, LowerCaseCountsAsUpperCase) {
  ResetFakeAndProgramState();
  PressKeys("yn");
  EXPECT_EQ(ReadYesNo(), 'Y');
  EXPECT_EQ(ReadYesNo(), 'N');
}

}  // namespace
