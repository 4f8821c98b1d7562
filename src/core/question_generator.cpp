// The next question of a drill: two operands from the settings' range, an
// enabled kind picked by quarters, the text the child sees, the answer that
// counts as right, and the colour of the question.
#include "core/question_generator.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "clock/int_to_text.h"
#include "core/drill_state.h"
#include "core/operation.h"
#include "core/settings.h"
#include "platform/random.h"

namespace {

// Colours 0 to 13; 14 and 15 are never drawn (15 is the box itself).
constexpr int QuestionColourCount = 14;

// random(maxNumber) + 1, picked again while it is below minNumber.
int16_t PickOperand() {
  int16_t operand = 0;
  do {
    operand = static_cast<int16_t>(Random(settings.maxNumber) + 1);
  } while (operand < settings.minNumber);
  return operand;
}

// Numbers of screen-range settings go through IntToText; only a product of
// large hand-made operands needs more than 16 bits.
std::string NumberText(int32_t number) {
  if (number >= INT16_MIN && number <= INT16_MAX) return IntToText(static_cast<int16_t>(number));
  return std::to_string(number);
}

// A kind by quarters of random(100), in the kinds' order; a disabled kind's
// quarter is picked again.
constexpr int KindDraws = 100;
static_assert(KindDraws % KindCount == 0, "every kind has an equal share of the draws");
Operation PickKind() {
  for (;;) {
    const auto k = static_cast<std::size_t>(Random(KindDraws)) / (KindDraws / KindCount);
    if (settings.enabled[k]) return Kinds[k].operation;
  }
}

// "7 x 8 = ": the numbers shown with the kind's sign between them.
std::string QuestionText(const DrillState& question) {
  const ShownNumbers shown = NumbersShown(question);
  return NumberText(shown.first) + " " + std::string(FactsOf(question.operation).sign) + " " +
         NumberText(shown.second) + " = ";
}

}  // namespace

// A division shows the product divided by the first operand.
ShownNumbers NumbersShown(const DrillState& question) {
  const int32_t a = question.operandA, b = question.operandB;
  if (question.operation == Operation::Division) return {a * b, a};
  return {a, b};
}

bool SettingsAllowAQuestion() {
  // Every operand drawn lies from 1 to maxNumber (1 when maxNumber is below 1).
  const bool operandCanBeDrawn = settings.minNumber <= std::max<int16_t>(settings.maxNumber, 1);
  return AnyKindEnabled(settings) && operandCanBeDrawn;
}

void MakeQuestion() {
  DrillState& question = drillState;
  question.operandA = PickOperand();
  question.operandB = PickOperand();
  question.operation = PickKind();

  const int32_t a = question.operandA, b = question.operandB;
  switch (question.operation) {
    case Operation::Addition:
      question.expectedAnswer = a + b;
      break;
    case Operation::Subtraction:
      // The larger operand first, so the answer is never negative.
      if (question.operandB > question.operandA) std::swap(question.operandA, question.operandB);
      question.expectedAnswer = question.operandA - question.operandB;
      break;
    case Operation::Multiplication:
      question.expectedAnswer = a * b;
      break;
    case Operation::Division:
      // Always exact: the product divided by the first operand.
      question.expectedAnswer = b;
      break;
  }
  question.questionText = QuestionText(question);
  ++operationTally.posed[KindIndex(question.operation)];
  question.questionColour = static_cast<int16_t>(Random(QuestionColourCount));
}
