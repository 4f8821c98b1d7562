#pragma once
// The question in progress.
#include <cstdint>
#include <string>

#include "core/operation.h"

struct DrillState {
  int16_t operandA = 0, operandB = 0;
  // 32 bits, so that a question of large hand-made operands ("200 x 200 = ")
  // expects the number it shows.
  int32_t expectedAnswer = 0;
  int32_t typedAnswer = 0;
  Operation operation = Operation::Addition;
  int16_t questionColour = 0;  // 0..13
  std::string questionText;    // at most 132 characters (ShortTextCapacity)
  // The digits of the last try as they were echoed after the question, so
  // that a wrong answer is wiped exactly where it stood.
  std::string typedText;
};

extern DrillState drillState;
