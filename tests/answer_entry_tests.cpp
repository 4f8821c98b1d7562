#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "clock/answer_entry.h"
#include "clock/elapsed_clock.h"
#include "core/drill_state.h"
#include "drill_fixture.h"
#include "fake/fake_platform.h"
#include "graphics/bitmap_font.h"
#include "graphics/drill_screen.h"
#include "graphics/text_renderer.h"
#include "platform/keyboard.h"

namespace {

using namespace drill_fixture;

constexpr const char* Question = "6 + 9 = ";
constexpr int QuestionColour = 4;
// 270 + the question and one space in the fixture font.
constexpr int EchoX = 270 + 80 + SpaceAdvance;
// The start stamp, 10:00:00.00, on the fake clock.
constexpr int64_t Start_ms = 10 * 3600 * 1000;

// A drill screen with the fixture font and the question drawn, the start
// stamped at 10:00:00.00.
struct AnswerEntryTest : ::testing::Test {
  TempDirectory directory;
  void SetUp() override { AskOnAFreshDrillScreen(FontFileBytes(), Question, QuestionColour); }
};

// The question with this echo after it, over the white box.
PixelMap BoxWithEcho(std::string_view echo) {
  PixelMap map;
  DrawInto(map, Question, 270, 230, QuestionColour);
  DrawInto(map, echo, EchoX, 230, QuestionColour);
  return map;
}

std::string Keys(std::initializer_list<int> codes) {
  std::string keys;
  for (const int code : codes) keys.push_back(static_cast<char>(code));
  return keys;
}

struct EditCase {
  std::string keys, echo;
};
class AnswerEntryEdits : public AnswerEntryTest, public testing::WithParamInterface<EditCase> {};

TEST_P(AnswerEntryEdits, EchoesEveryEditAfterTheQuestion) {
  const EditCase& step = GetParam();
  SCOPED_TRACE(step.keys);
  PressKeys(step.keys);
  EXPECT_EQ(ReadUntilKeysRunOut(), std::nullopt);
  EXPECT_EQ(BoxMismatches(BoxWithEcho(step.echo)), 0);
  EXPECT_EQ(drillState.typedText, step.echo);
}

INSTANTIATE_TEST_SUITE_P(Keys, AnswerEntryEdits,
                         testing::Values(EditCase{"1", "1"}, EditCase{"12", "12"}, EditCase{"12\b", "1"},
                                         EditCase{"12\b5", "15"}));

TEST_F(AnswerEntryTest, EnterEndsWithTheValueAndLeavesTheQuestionColour) {
  PressKeys("12\b5\r");
  EXPECT_EQ(ReadUntilKeysRunOut(), 15);
  EXPECT_EQ(drillState.typedText, "15");
  EXPECT_EQ(FontColour, QuestionColour);
  EXPECT_EQ(BoxMismatches(BoxWithEcho("15")), 0);
  EXPECT_TRUE(Fake().keys.empty());
}

TEST_F(AnswerEntryTest, DeletingOnAnEmptyAnswerChangesNothing) {
  PressKeys(Keys({8, 0, 75, 8}));
  EXPECT_EQ(ReadUntilKeysRunOut(), std::nullopt);
  EXPECT_EQ(BoxMismatches(BoxWithEcho("")), 0);
  EXPECT_EQ(drillState.typedText, "");
}

TEST_F(AnswerEntryTest, TheLeftArrowDeletesLikeBackspace) {
  PressKeys(Keys({'4', '2', 0, 75, '7', 13}));
  EXPECT_EQ(ReadUntilKeysRunOut(), 47);
  EXPECT_EQ(BoxMismatches(BoxWithEcho("47")), 0);
}

TEST_F(AnswerEntryTest, EnterOnAnEmptyAnswerDoesNothingAndTheClockRunsOn) {
  PressKeys("\r");
  PressKeysAt(Start_ms + 3'000, "\r");
  PressKeysAt(Start_ms + 5'000, "5\r");
  EXPECT_EQ(ReadUntilKeysRunOut(), 5);
  EXPECT_EQ(clockDisplay.lastDrawn, "00:05");
}

TEST_F(AnswerEntryTest, LettersSignsAndBlanksAreIgnored) {
  PressKeys("aK +-.x=\x1b\t9\r");
  EXPECT_EQ(ReadUntilKeysRunOut(), 9);
  EXPECT_EQ(BoxMismatches(BoxWithEcho("9")), 0);
}

TEST_F(AnswerEntryTest, ExtendedKeysAreIgnoredWithBothCodesTaken) {
  // Right arrow, F1, Delete, and Alt+B, whose second code is that of "0".
  PressKeys(Keys({0, 77, 0, 59, 0, 83, 0, '0', '3', 0, 77, 13}));
  EXPECT_EQ(ReadUntilKeysRunOut(), 3);
  EXPECT_EQ(drillState.typedText, "3");
  EXPECT_EQ(BoxMismatches(BoxWithEcho("3")), 0);
  EXPECT_TRUE(Fake().keys.empty());
}

TEST_F(AnswerEntryTest, TheDigitAfter132IsDropped) {
  const std::string full(132, '1');
  PressKeys(full + "2");
  EXPECT_EQ(ReadUntilKeysRunOut(), std::nullopt);
  EXPECT_EQ(drillState.typedText, full);
}

TEST_F(AnswerEntryTest, ABackspaceAfterTheDroppedDigitTakesThe132nd) {
  const std::string full(132, '1');
  PressKeys(full + "2\b\r");
  EXPECT_EQ(ReadUntilKeysRunOut(), 999999999);
  EXPECT_EQ(drillState.typedText, std::string(131, '1'));
}

// Judged by the exact value: leading zeros count for nothing and nothing
// wraps round to a small number.
struct ValueCase {
  std::string digits;
  int32_t value;
};
class AnswerEntryValues : public AnswerEntryTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(AnswerEntryValues, ReturnsTheExactValueOfTheDigits) {
  PressKeys(GetParam().digits + "\r");
  EXPECT_EQ(ReadUntilKeysRunOut(), GetParam().value) << GetParam().digits;
}

INSTANTIATE_TEST_SUITE_P(Digits, AnswerEntryValues,
                         testing::Values(ValueCase{"0", 0}, ValueCase{"000", 0}, ValueCase{"007", 7},
                                         ValueCase{"400", 400}, ValueCase{"32768", 32768}, ValueCase{"65543", 65543},
                                         ValueCase{"65536", 65536}, ValueCase{"999999999", 999999999},
                                         ValueCase{"1000000000", 999999999},
                                         ValueCase{"99999999999999999999", 999999999},
                                         ValueCase{"0000000000123", 123}));

TEST_F(AnswerEntryTest, TheClockIsRedrawnInPlaceWhenItsTextChanges) {
  // An ignored key at 9.5 s and the script ends: the clock shows 00:09.
  PressKeysAt(Start_ms + 9'500, "a");
  EXPECT_EQ(ReadUntilKeysRunOut(), std::nullopt);
  EXPECT_EQ(clockDisplay.lastDrawn, "00:09");
  EXPECT_EQ(ClockMismatches("00:09"), 0);
  // At 10 s the old text goes in colour 0 and the new one comes in 15.
  PressKeysAt(Start_ms + 10'000, "a");
  EXPECT_EQ(ReadUntilKeysRunOut(), std::nullopt);
  EXPECT_EQ(clockDisplay.lastDrawn, "00:10");
  EXPECT_EQ(clockDisplay.lastComputed, "00:10");
  EXPECT_EQ(ClockMismatches("00:10"), 0);
  EXPECT_GT(ClockMismatches("00:09"), 0);
}

// A key at that moment after 10:00:20.50, the start stamp, and the clock it shows.
struct ClockCase {
  int minute, second, hundredths;
  const char* text;
};
class AnswerEntryClock : public AnswerEntryTest, public testing::WithParamInterface<ClockCase> {};

TEST_P(AnswerEntryClock, TheClockCountsWholeSecondsFromTheStartStamp) {
  const ClockCase& c = GetParam();
  SCOPED_TRACE(c.text);
  SetFakeClock(2026, 12, 22, 10, 0, 20, 50);
  MarkStart();
  const int64_t at = ((10 * 60LL + c.minute) * 60 + c.second) * 1000 + c.hundredths * 10;
  PressKeysAt(at, "a");
  EXPECT_EQ(ReadUntilKeysRunOut(), std::nullopt);
  EXPECT_EQ(clockDisplay.lastDrawn, c.text);
  // Until the first change nothing is drawn: the start-up leaves "00:00"
  // as drawn without drawing it.
  if (std::string(c.text) == "00:00")
    EXPECT_EQ(ClockMismatches(""), 0);
  else
    EXPECT_EQ(ClockMismatches(c.text), 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, AnswerEntryClock,
                         testing::Values(ClockCase{0, 20, 50, "00:00"}, ClockCase{0, 20, 99, "00:00"},
                                         ClockCase{0, 21, 0, "00:01"}, ClockCase{1, 19, 99, "00:59"},
                                         ClockCase{1, 20, 0, "01:00"}));

TEST_F(AnswerEntryTest, ResetClockDisplayForgetsTheLastDrill) {
  clockDisplay.lastDrawn = "12:34";
  clockDisplay.lastComputed = "12:34";
  ResetClockDisplay();
  EXPECT_EQ(clockDisplay.lastDrawn, "00:00");
  EXPECT_EQ(clockDisplay.lastComputed, "");
  EXPECT_EQ(ClockMismatches(""), 0);
}

TEST_F(AnswerEntryTest, FlushKeyboardTakesEveryWaitingKeyAndNoLaterOne) {
  PressKeys(Keys({'1', '2', 0, 77, 13, 0}));
  PressKeys(Keys({59}));
  PressKeysAt(Fake().nowMs + 1'000, "5");
  FlushKeyboard();
  ASSERT_EQ(Fake().keys.size(), 1u);
  EXPECT_EQ(Fake().keys.front().code, '5');
  // What comes later is an answer of its own.
  PressKeys("\r");
  EXPECT_EQ(ReadUntilKeysRunOut(), 5);
}

}  // namespace
