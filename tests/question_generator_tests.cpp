/*
 * Checks how MakeQuestion turns settings and random draws into a question, and which settings
 * SettingsAllowAQuestion accepts. A test first sets the global settings through UseSettings, then
 * calls MakeQuestion and reads the result from the globals drillState and operationTally. Scripted
 * draws pin down the exact order in which random numbers are used; the tests without a script run
 * on the fake's own generator and check ranges, spread and counts. The settings must allow a
 * question before MakeQuestion is called, because it draws again until the draws fit them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/drill_state.h"
#include "core/operation.h"
#include "core/question_generator.h"
#include "core/settings.h"
#include "fake/fake_platform.h"

namespace {

using Kinds = std::array<bool, 4>;  // add, sub, mul, div
// The slots follow KindIndex, as the tallies do: slot 3 is division here and in
// operationTally.posed.
constexpr Kinds AllKinds{true, true, true, true};
constexpr Kinds OnlyAdd{true, false, false, false};
constexpr Kinds OnlySub{false, true, false, false};
constexpr Kinds OnlyMul{false, false, true, false};
constexpr Kinds OnlyDiv{false, false, false, true};

// The reset has to come first, since it sets the settings back to zero and would wipe the values
// stored here. It also clears the tallies, so a test can expect exact counts.
void UseSettings(Kinds kinds, int16_t minNumber, int16_t maxNumber) {
  ResetFakeAndProgramState();
  settings.enabled = kinds;
  settings.minNumber = minNumber;
  settings.maxNumber = maxNumber;
}

// One scripted question: the settings, the draws fed to the generator, and what must then stand in
// drillState.
struct ScriptedCase {
  const char* name;
  Kinds kinds;
  int16_t minNumber, maxNumber;
  std::deque<int> draws;  // first operand, second operand, kind (with redraws), colour
  std::string text;
  int16_t operandA, operandB;
  Operation operation;
  int32_t expectedAnswer;
  int16_t colour;
};

TEST(QuestionGenerator, BuildsEachQuestionFromItsDrawsInOrder) {
  // An operand is its draw plus 1, and the kind draw falls into quarters of 0 to 99: 0 and 24 give
  // addition, 25 and 49 subtraction, 50 multiplication, 75 and 99 division. So the draws 5, 8, 75,
  // 7 give the operands 6 and 9, division and colour 7. For division the first operand is the
  // divisor and the second the answer: 6 times 9 is shown as 54 / 6 and 9 is expected. In the
  // retries case the draws 0 and 3 give 1 and 4, both below the minimum 5, and draw 4 is the first
  // to fit.
  const std::vector<ScriptedCase> cases{
      {"addition", AllKinds, 1, 20, {5, 8, 0, 3}, "6 + 9 = ", 6, 9, Operation::Addition, 15, 3},
      {"subtraction swaps", AllKinds, 1, 20, {5, 8, 49, 0}, "9 - 6 = ", 9, 6, Operation::Subtraction, 3, 0},
      {"multiplication", AllKinds, 1, 20, {5, 8, 50, 13}, "6 x 9 = ", 6, 9, Operation::Multiplication, 54, 13},
      {"division", AllKinds, 1, 20, {5, 8, 75, 7}, "54 / 6 = ", 6, 9, Operation::Division, 9, 7},
      {"quarter edges", AllKinds, 1, 20, {5, 8, 24, 1}, "6 + 9 = ", 6, 9, Operation::Addition, 15, 1},
      {"3 and 8 subtracted", AllKinds, 1, 20, {2, 7, 25, 2}, "8 - 3 = ", 8, 3, Operation::Subtraction, 5, 2},
      {"4 and 7 divided", AllKinds, 1, 20, {3, 6, 99, 2}, "28 / 4 = ", 4, 7, Operation::Division, 7, 2},
      {"only 1 / 1", OnlyDiv, 1, 1, {0, 0, 80, 5}, "1 / 1 = ", 1, 1, Operation::Division, 1, 5},
      {"only 7 - 7", OnlySub, 7, 7, {6, 6, 30, 9}, "7 - 7 = ", 7, 7, Operation::Subtraction, 0, 9},
      // Operands below the minimum are drawn again, each by itself.
      {"retries", OnlyAdd, 5, 10, {0, 3, 4, 9, 24, 2}, "5 + 10 = ", 5, 10, Operation::Addition, 15, 2},
      // Disabled kinds are drawn again with the same operands.
      {"kind redrawn", OnlyMul, 1, 20, {1, 2, 0, 30, 99, 60, 7}, "2 x 3 = ", 2, 3, Operation::Multiplication, 6, 7},
      // A minimum of 0 and a maximum of 0 give the operand 1.
      {"maximum 0", OnlyAdd, 0, 0, {0, 0, 10, 4}, "1 + 1 = ", 1, 1, Operation::Addition, 2, 4},
      // Hand-made operands: the question shows the number it expects.
      {"200 x 200",
       OnlyMul,
       200,
       200,
       {199, 199, 50, 1},
       "200 x 200 = ",
       200,
       200,
       Operation::Multiplication,
       40000,
       1},
      {"40000 / 200", OnlyDiv, 200, 200, {199, 199, 75, 1}, "40000 / 200 = ", 200, 200, Operation::Division, 200, 1},
      {"255 x 255", OnlyMul, 1, 255, {254, 254, 50, 1}, "255 x 255 = ", 255, 255, Operation::Multiplication, 65025, 1},
      {"65025 / 255", OnlyDiv, 1, 255, {254, 254, 75, 1}, "65025 / 255 = ", 255, 255, Operation::Division, 255, 1},
      {"large subtraction",
       OnlySub,
       1,
       255,
       {99, 254, 40, 1},
       "255 - 100 = ",
       255,
       100,
       Operation::Subtraction,
       155,
       1},
  };
  for (const ScriptedCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseSettings(c.kinds, c.minNumber, c.maxNumber);
    Fake().scriptedRandom = c.draws;
    MakeQuestion();
    EXPECT_EQ(drillState.questionText, c.text);
    EXPECT_EQ(drillState.operandA, c.operandA);
    EXPECT_EQ(drillState.operandB, c.operandB);
    EXPECT_EQ(drillState.operation, c.operation);
    // The answer is compared at 32 bits: 200 x 200 is 40000, past the 32767 that the 16-bit
    // operands could hold.
    EXPECT_EQ(drillState.expectedAnswer, c.expectedAnswer);
    EXPECT_EQ(drillState.questionColour, c.colour);
    // A draw left in the script means the question took fewer random numbers than expected, even
    // if its text came out right.
    EXPECT_TRUE(Fake().scriptedRandom.empty()) << "draws left over: " << Fake().scriptedRandom.size();
    // The tallies were reset for this case, so the kind built stands at 1 and the other three at
    // 0, however many kind draws were refused.
    std::array<int16_t, 4> posed{};
    posed[KindIndex(c.operation)] = 1;
    EXPECT_EQ(operationTally.posed, posed);
  }
}

TEST(QuestionGenerator, LeavesTheTypedAnswerAndTheOtherTalliesAlone) {
  UseSettings(AllKinds, 1, 20);
  // Values unlike the reset state, so that clearing them would show as well as changing them.
  drillState.typedAnswer = 77;
  drillState.typedText = "77";
  operationTally.right = {1, 2, 3, 4};
  operationTally.wrong = {5, 6, 7, 8};
  Fake().scriptedRandom = {5, 8, 0, 3};
  MakeQuestion();
  EXPECT_EQ(drillState.typedAnswer, 77);
  EXPECT_EQ(drillState.typedText, "77");
  EXPECT_EQ(operationTally.right, (std::array<int16_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(operationTally.wrong, (std::array<int16_t, 4>{5, 6, 7, 8}));
}

// The fake's own generator from its fixed seed: the same draws on every run.
TEST(QuestionGenerator, SpreadsKindsAndOperandsEvenlyAndCountsEveryQuestionOnce) {
  UseSettings(AllKinds, 1, 20);
  // About 10000 questions fall to each kind, which fits the 16-bit posed counters.
  constexpr int Questions = 40000;
  std::array<int, 4> kinds{};
  // Slots 0 to 20, so an operand from 1 to 20 is its own index.
  std::array<int, 21> firstOperands{}, secondOperands{};
  std::array<int, 16> colours{};
  for (int i = 0; i < Questions; ++i) {
    // A copy taken before each question, so that a wrong count is caught at the question that
    // caused it.
    const OperationTally before = operationTally;
    MakeQuestion();
    const std::size_t kind = KindIndex(drillState.operation);
    // Exactly one posed counter went up, by one: the kind built.
    for (std::size_t k = 0; k < 4; ++k)
      ASSERT_EQ(operationTally.posed[k], before.posed[k] + (k == kind ? 1 : 0)) << "question " << i;
    ++kinds[kind];
    const DrillState& q = drillState;
    ASSERT_GE(q.questionColour, 0);
    ASSERT_LE(q.questionColour, 13);
    ++colours[static_cast<std::size_t>(q.questionColour)];
    ASSERT_GE(q.operandA, 1);
    ASSERT_LE(q.operandA, 20);
    ASSERT_GE(q.operandB, 1);
    ASSERT_LE(q.operandB, 20);
    switch (q.operation) {
      case Operation::Addition:
        ASSERT_EQ(q.expectedAnswer, q.operandA + q.operandB);
        break;
      case Operation::Subtraction:
        // The operands are swapped when needed, so the answer is never negative.
        ASSERT_GE(q.operandA, q.operandB);
        ASSERT_EQ(q.expectedAnswer, q.operandA - q.operandB);
        break;
      case Operation::Multiplication:
        ASSERT_EQ(q.expectedAnswer, q.operandA * q.operandB);
        break;
      case Operation::Division:
        // The text shows the product, which drillState does not keep as an operand: with 6 and 9
        // it must read 54 / 6.
        ASSERT_EQ(q.questionText, std::to_string(q.operandA * q.operandB) + " / " + std::to_string(q.operandA) + " = ");
        ASSERT_EQ(q.expectedAnswer, q.operandB);
        break;
    }
    // The longest text for operands up to 20 is "400 / 20 = ", which has 11 characters.
    ASSERT_LE(q.questionText.size(), 11u);
    // Subtraction puts the larger first, so only the other kinds show the
    // operands in the order they were drawn.
    if (q.operation != Operation::Subtraction) {
      ++firstOperands[static_cast<std::size_t>(q.operandA)];
      ++secondOperands[static_cast<std::size_t>(q.operandB)];
    }
  }
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(operationTally.posed[k], kinds[k]);
    // Each kind is expected 10000 times, give or take 1000.
    EXPECT_NEAR(kinds[k], Questions / 4, Questions / 40) << "kind " << k + 1;
  }
  // With about 30000 questions left after subtraction, each operand value should come up about
  // 1500 times, give or take 300.
  const int notSubtraction = Questions - kinds[KindIndex(Operation::Subtraction)];
  for (int value = 1; value <= 20; ++value) {
    EXPECT_NEAR(firstOperands[static_cast<std::size_t>(value)], notSubtraction / 20, notSubtraction / 100) << value;
    EXPECT_NEAR(secondOperands[static_cast<std::size_t>(value)], notSubtraction / 20, notSubtraction / 100) << value;
  }
  // Only colours 0 to 13 are drawn: 40000 / 14 is about 2857 for each, give or take 571.
  for (int colour = 0; colour < 14; ++colour)
    EXPECT_NEAR(colours[static_cast<std::size_t>(colour)], Questions / 14, Questions / 70) << colour;
  EXPECT_EQ(colours[14] + colours[15], 0);
}

TEST(QuestionGenerator, OnlyTheEnabledKindsComeUp) {
  UseSettings({false, true, false, true}, 3, 9);
  for (int i = 0; i < 2000; ++i) {
    MakeQuestion();
    ASSERT_TRUE(drillState.operation == Operation::Subtraction || drillState.operation == Operation::Division);
    // Subtraction may have swapped the operands, so the smaller is held against the minimum and
    // the larger against the maximum.
    ASSERT_GE(std::min(drillState.operandA, drillState.operandB), 3);
    ASSERT_LE(std::max(drillState.operandA, drillState.operandB), 9);
  }
  EXPECT_EQ(operationTally.posed[0] + operationTally.posed[2], 0);
  // Draws of a disabled kind are not counted; the two enabled kinds add up to exactly one count
  // for each question.
  EXPECT_EQ(operationTally.posed[1] + operationTally.posed[3], 2000);
}

TEST(QuestionGenerator, RefusesSettingsThatAllowNoQuestion) {
  struct Case {
    Kinds kinds;
    int16_t minNumber, maxNumber;
    bool allowed;
  };
  // A question needs at least one enabled kind and a minimum no greater than the maximum, where a
  // maximum below 1 counts as 1. So 1 to -3 is allowed, because the operand 1 fits, while 2 to 0
  // is refused. A negative minimum is no obstacle.
  const std::vector<Case> cases{
      {AllKinds, 1, 20, true},  {OnlyDiv, 1, 1, true},   {{}, 1, 20, false},        {{}, 0, 0, false},
      {OnlyAdd, 0, 0, true},    {OnlyAdd, 1, 0, true},   {OnlyAdd, 2, 0, false},    {OnlyAdd, 2, 1, false},
      {OnlyAdd, 21, 20, false}, {OnlySub, 20, 20, true}, {OnlyMul, 255, 255, true}, {OnlyMul, 255, 254, false},
      {OnlyAdd, 1, -3, true},   {OnlyAdd, 2, -3, false}, {OnlyAdd, -5, 3, true},
  };
  for (const Case& c : cases) {
    UseSettings(c.kinds, c.minNumber, c.maxNumber);
    EXPECT_EQ(SettingsAllowAQuestion(), c.allowed) << "min " << c.minNumber << " max " << c.maxNumber << " kinds "
                                                   << c.kinds[0] << c.kinds[1] << c.kinds[2] << c.kinds[3];
  }
}

// Whenever the settings allow a question, one is made: with a real generator
// the draws end for every allowed range at the edges.
TEST(QuestionGenerator, AllowedSettingsAlwaysGiveAQuestion) {
  // These are the narrow ranges, where one operand value fits and the others are drawn again. For
  // 255 to 255 that is the top value alone, and with only division enabled the kind is redrawn
  // too. A loop that could not end would hang here.
  for (const auto& [minNumber, maxNumber] :
       std::vector<std::pair<int16_t, int16_t>>{{0, 0}, {1, 0}, {1, -3}, {5, 5}, {255, 255}}) {
    UseSettings(OnlyDiv, minNumber, maxNumber);
    ASSERT_TRUE(SettingsAllowAQuestion());
    MakeQuestion();
    // A minimum of 0 still gives operands of at least 1, so a division never has 0 as its divisor.
    EXPECT_GE(drillState.operandA, std::max<int16_t>(minNumber, 1));
    EXPECT_EQ(operationTally.posed[3], 1);
  }
}

}  // namespace
