#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "clock/answer_entry.h"
#include "clock/elapsed_clock.h"
#include "core/drill_loop.h"
#include "core/drill_state.h"
#include "core/settings.h"
#include "drill_fixture.h"
#include "fake/fake_platform.h"
#include "graphics/drill_screen.h"
#include "platform/exit.h"
#include "platform/shared/indexed_screen.h"

namespace {

using namespace drill_fixture;

constexpr int64_t Second_ms = 1000;
constexpr int64_t TenOClock_ms = 10 * 3600 * Second_ms;

// Draws for "6 + 9 = " in colour 4, then "2 + 3 = " in colour 6.
const std::deque<int> TwoQuestions{5, 8, 0, 4, 1, 2, 0, 6};

// A drill of additions 1 to 20 on the fixture font, started at 10:00:00.
struct DrillLoopTest : ::testing::Test {
  TempDirectory directory;
  void SetUp() override {
    ResetFakeAndProgramState();
    WriteFixtureFont();
    settings.enabled = {true, false, false, false};
    settings.minNumber = 1;
    settings.maxNumber = 20;
    settings.durationMinutes = 0;  // over after the first right answer
    settings.soundOn = true;
    Fake().scriptedRandom = TwoQuestions;
    SetFakeClock(2026, 12, 22, 10, 0, 0);
    ResetClockDisplay();
    MarkStart();
    OpenDrillScreen();
  }
};

// True when the drill came to its end; false when the scripted keys ran out
// while it waited for an answer (the screen then shows that wait).
bool RunDrillUntilKeysRunOut() {
  const std::optional<int> exitCode = ExitCodeOf(RunDrill);
  if (exitCode) {
    EXPECT_EQ(*exitCode, ExitEndOfInput);
  }
  return !exitCode;
}

// Each answer typed a few seconds after the one before, once its feedback is
// over (keys typed during the feedback are thrown away).
void TypeAnswersInTurn(const std::vector<std::string>& answers) {
  int64_t at = Fake().nowMs;
  for (const std::string& answer : answers) PressKeysAt(at += 2 * Second_ms, answer);
}

PixelMap QuestionOnly(const char* text, int colour) {
  PixelMap map;
  DrawInto(map, text, 270, 230, colour);
  return map;
}

// Below the box, under its shadow: what the verdicts' feet left there.
constexpr Rect BelowTheBox{200, 325, 460, 345};

// The wrong answers typed before the keys run out.
class DrillLoopWrongTries : public DrillLoopTest, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(DrillLoopWrongTries, AWrongAnswerAsksTheSameQuestionAgainInTheSameColour) {
  // Before each try the box holds the question alone, in its colour.
  const std::vector<std::string>& answers = GetParam();
  SCOPED_TRACE(answers.size());
  TypeAnswersInTurn(answers);
  EXPECT_FALSE(RunDrillUntilKeysRunOut());
  EXPECT_EQ(BoxMismatches(QuestionOnly("6 + 9 = ", 4)), 0);
  EXPECT_EQ(drillState.questionText, "6 + 9 = ");
  EXPECT_EQ(operationTally.posed[0], 1);
  EXPECT_EQ(operationTally.wrong[0], static_cast<int16_t>(answers.size()));
  EXPECT_EQ(operationTally.right[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Tries, DrillLoopWrongTries,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{"14\r"},
                                         std::vector<std::string>{"14\r", "3\r"}));

TEST_F(DrillLoopTest, WrongTwiceThenRight) {
  TypeAnswersInTurn({"14\r", "3\r", "15\r"});
  EXPECT_TRUE(RunDrillUntilKeysRunOut());
  EXPECT_EQ(operationTally.posed, (std::array<int16_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(operationTally.right, (std::array<int16_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(operationTally.wrong, (std::array<int16_t, 4>{2, 0, 0, 0}));
  EXPECT_EQ(drillState.typedAnswer, 15);
  EXPECT_EQ(Fake().sounds, (std::vector<SoundEvent>{Tone(110), Pause(500), Off, Tone(110), Pause(500), Off, Tone(880),
                                                    Pause(250), Off}));
  // The box is white again, and the verdicts were drawn in the question's
  // colour: "incorrect" at 270, then "correct" over it at 282.
  EXPECT_EQ(BoxMismatches({}), 0);
  PixelMap verdicts;
  DrawInto(verdicts, "incorrect", 270, 280, 4);
  DrawInto(verdicts, "correct", 282, 280, 4);
  EXPECT_EQ(Mismatches(verdicts, BelowTheBox, 0), 0);
}

TEST_F(DrillLoopTest, SoundOffKeepsThePausesWithoutTones) {
  settings.soundOn = false;
  TypeAnswersInTurn({"14\r", "3\r", "15\r"});
  EXPECT_TRUE(RunDrillUntilKeysRunOut());
  EXPECT_EQ(Fake().sounds, (std::vector<SoundEvent>{Pause(500), Pause(500), Pause(250)}));
}

// Keys a second apart from 10:00:01 on, and whether each leaves digits
// typed (Enter ends the answer).
struct ThoughtfulKey {
  std::string keys;
  bool digitsLeft;
};
const std::vector<ThoughtfulKey> TypedWithThoughts{{"\r", false}, {"\b", false}, {"a", false},
                                                   {"1", true},   {"4", true},   {"\b", true},
                                                   {"\b", false}, {"\b", false}, {std::string{'\0', 'K'}, false},
                                                   {"7", true},   {"\r", false}};

void TypeWithThoughts() {
  int64_t at = Fake().nowMs;
  for (const ThoughtfulKey& key : TypedWithThoughts) PressKeysAt(at += Second_ms, key.keys);
}

TEST_F(DrillLoopTest, TheSpeakerIsGotReadyForTheVerdictOnceDigitsAreTyped) {
  // Not before the first digit, nor where the digits are all taken back;
  // each time digits are left, once they are shown.
  TypeWithThoughts();
  EXPECT_FALSE(RunDrillUntilKeysRunOut());
  std::vector<int64_t> expected;
  for (std::size_t i = 0; i < TypedWithThoughts.size(); ++i)
    if (TypedWithThoughts[i].digitsLeft) expected.push_back(TenOClock_ms + static_cast<int64_t>(i + 1) * Second_ms);
  EXPECT_EQ(Fake().speakerReadied_ms, expected);
  EXPECT_EQ(Fake().sounds, (std::vector<SoundEvent>{Tone(110), Pause(500), Off}));  // 7 is wrong
}

TEST_F(DrillLoopTest, TheSpeakerIsNotGotReadyWithSoundOff) {
  settings.soundOn = false;
  TypeWithThoughts();
  EXPECT_FALSE(RunDrillUntilKeysRunOut());
  EXPECT_EQ(operationTally.wrong[0], 1);
  EXPECT_EQ(Fake().speakerReadied_ms, std::vector<int64_t>{});
}

TEST_F(DrillLoopTest, KeysPressedDuringTheFeedbackNeverReachTheNextAnswer) {
  settings.durationMinutes = 1;
  PressKeysAt(Fake().nowMs + Second_ms, "14\r");
  // While "incorrect" shows: a digit, a right arrow.
  PressKeysAt(Fake().nowMs + Second_ms + 100, std::string{'9', '\0', 'M'});
  PressKeysAt(Fake().nowMs + 3 * Second_ms, "15\r");
  // While "correct" shows: more digits, and Enter.
  PressKeysAt(Fake().nowMs + 3 * Second_ms + 100, "23\r");
  EXPECT_FALSE(RunDrillUntilKeysRunOut());
  EXPECT_EQ(operationTally.wrong[0], 1);
  EXPECT_EQ(operationTally.right[0], 1);
  // The second question waits with an empty answer.
  EXPECT_EQ(drillState.questionText, "2 + 3 = ");
  EXPECT_EQ(drillState.typedText, "");
  EXPECT_EQ(BoxMismatches(QuestionOnly("2 + 3 = ", 6)), 0);
}

// When the first right answer comes, and whether the one-minute drill ends
// with it.
struct MinuteCase {
  int64_t firstAnswer_ms;
  bool endsThere;
};
class DrillLoopMinute : public DrillLoopTest, public testing::WithParamInterface<MinuteCase> {};

TEST_P(DrillLoopMinute, AOneMinuteDrillEndsAtTheFirstRightAnswerAfterAMinute) {
  const MinuteCase& c = GetParam();
  SCOPED_TRACE(c.firstAnswer_ms);
  settings.durationMinutes = 1;
  PressKeysAt(TenOClock_ms + c.firstAnswer_ms, "15\r");
  PressKeysAt(TenOClock_ms + 80 * Second_ms, "5\r");
  EXPECT_TRUE(RunDrillUntilKeysRunOut());
  EXPECT_EQ(operationTally.posed[0], c.endsThere ? 1 : 2);
  EXPECT_EQ(operationTally.right[0], c.endsThere ? 1 : 2);
  EXPECT_EQ(Fake().keys.size(), c.endsThere ? 2u : 0u);
  EXPECT_GE(elapsed.minutes, 1);
}

// The time is looked at after the 250 ms of "correct".
INSTANTIATE_TEST_SUITE_P(FirstAnswers, DrillLoopMinute,
                         testing::Values(MinuteCase{50 * Second_ms, false}, MinuteCase{59 * Second_ms, false},
                                         MinuteCase{59'750, true}, MinuteCase{60 * Second_ms, true},
                                         MinuteCase{75 * Second_ms, true}));

TEST_F(DrillLoopTest, EachQuestionsVerdictHasItsOwnColour) {
  settings.durationMinutes = 1;
  PressKeysAt(TenOClock_ms + 10 * Second_ms, "15\r");
  PressKeysAt(TenOClock_ms + 61 * Second_ms, "5\r");
  EXPECT_TRUE(RunDrillUntilKeysRunOut());
  PixelMap verdicts;
  DrawInto(verdicts, "correct", 282, 280, 6);
  EXPECT_EQ(Mismatches(verdicts, BelowTheBox, 0), 0);
}

TEST_F(DrillLoopTest, PastTheHourTheMinutesStartAgain) {
  settings.durationMinutes = 1;
  // 11:00:30 is 00:30 within the hour: on. 11:01:10 is 01:10: the end.
  PressKeysAt(TenOClock_ms + 3630 * Second_ms, "15\r");
  PressKeysAt(TenOClock_ms + 3670 * Second_ms, "5\r");
  EXPECT_TRUE(RunDrillUntilKeysRunOut());
  EXPECT_EQ(operationTally.posed[0], 2);
  EXPECT_EQ(elapsed.minutes, 1);
  EXPECT_EQ(clockDisplay.lastDrawn, "01:10");
}

TEST_F(DrillLoopTest, ClearingTheBoxLeavesTheClock) {
  PressKeysAt(TenOClock_ms + 3 * Second_ms, "1\r");
  PressKeysAt(TenOClock_ms + 4 * Second_ms, "15\r");
  EXPECT_TRUE(RunDrillUntilKeysRunOut());
  EXPECT_EQ(clockDisplay.lastDrawn, "00:04");
  EXPECT_EQ(ClockMismatches("00:04"), 0);
}

// The box's right-hand neighbourhood as the drill screen drew it: background
// and the two shadow lines.
PixelMap ShadowOnly() {
  PixelMap map;
  for (const LineSegment& line : DrillLayout::BoxShadow)
    for (int y = line.y1; y <= line.y2; ++y)
      for (int x = line.x1; x <= line.x2; ++x) map[{x, y}] = 15;
  return map;
}
constexpr Rect BeyondTheBox{431, 160, ScreenWidth - 1, 330};

// The keys of one long answer.
class DrillLoopLongAnswer : public DrillLoopTest, public testing::WithParamInterface<std::string> {};

TEST_P(DrillLoopLongAnswer, NothingOfALongAnswerStaysOutsideTheBox) {
  // The echo starts at 362; from the ninth digit on it runs past the box,
  // across its shadow. A Backspace leaves white where it wiped.
  const std::string& keys = GetParam();
  SCOPED_TRACE(keys);
  settings.durationMinutes = 1;
  PressKeys(keys);
  EXPECT_FALSE(RunDrillUntilKeysRunOut());
  EXPECT_EQ(Mismatches(ShadowOnly(), BeyondTheBox, 0), 0);
  const bool wasRight = keys == "000000015\r";
  EXPECT_EQ(BoxMismatches(QuestionOnly(wasRight ? "2 + 3 = " : "6 + 9 = ", wasRight ? 6 : 4)), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, DrillLoopLongAnswer,
                         testing::Values("123456789012\r", "123456789012345\b\b\b\b\r", "000000015\r"));

TEST_F(DrillLoopTest, BackspacingALongAnswerLeavesNoWhiteOutsideTheBox) {
  // Still typing: the echo beyond the box is the question colour's ink on the
  // background; what the Backspaces wiped is background again, not white.
  PressKeys("123456789012345\b\b\b\b");
  EXPECT_FALSE(RunDrillUntilKeysRunOut());
  const PixelMap shadow = ShadowOnly();
  int whiteOutsideShadow = 0;
  for (int y = BeyondTheBox.top; y <= BeyondTheBox.bottom; ++y)
    for (int x = BeyondTheBox.left; x <= BeyondTheBox.right; ++x)
      if (!shadow.contains({x, y}) && PixelAt(x, y) == 15) ++whiteOutsideShadow;
  EXPECT_EQ(whiteOutsideShadow, 0);
}

}  // namespace
