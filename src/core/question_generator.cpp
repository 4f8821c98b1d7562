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

// A kind by quarters of random(100); a disabled kind's quarter is picked again.
Operation PickKind() {
  for (;;) {
    const int r = Random(100);
    const Operation kind = r < 25   ? Operation::Addition
                           : r < 50 ? Operation::Subtraction
                           : r < 75 ? Operation::Multiplication
                                    : Operation::Division;
    if (settings.enabled[KindIndex(kind)]) return kind;
  }
}

// Numbers of screen-range settings go through IntToText; only a product of
// large hand-made operands needs more than 16 bits.
std::string NumberText(int32_t number) {
  if (number >= INT16_MIN && number <= INT16_MAX) return IntToText(static_cast<int16_t>(number));
  return std::to_string(number);
}

}  // namespace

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
      question.questionText = NumberText(a) + " + " + NumberText(b) + " = ";
      question.expectedAnswer = a + b;
      break;
    case Operation::Subtraction:
      // The larger operand first, so the answer is never negative.
      if (question.operandB > question.operandA) std::swap(question.operandA, question.operandB);
      question.questionText = NumberText(question.operandA) + " - " + NumberText(question.operandB) + " = ";
      question.expectedAnswer = question.operandA - question.operandB;
      break;
    case Operation::Multiplication:
      question.questionText = NumberText(a) + " x " + NumberText(b) + " = ";
      question.expectedAnswer = a * b;
      break;
    case Operation::Division:
      // Always exact: the product divided by the first operand.
      question.questionText = NumberText(a * b) + " / " + NumberText(a) + " = ";
      question.expectedAnswer = b;
      break;
  }
  ++operationTally.posed[KindIndex(question.operation)];
  question.questionColour = static_cast<int16_t>(Random(QuestionColourCount));
}
