#pragma once
// The question in progress.
#include <cstdint>
#include <string>

#include "core/operation.h"

struct DrillState {
  int16_t operandA = 0, operandB = 0;
  int16_t expectedAnswer = 0;
  int16_t typedAnswer = 0;
  Operation operation = Operation::Addition;
  int16_t questionColour = 0;  // 0..13
  std::string questionText;    // at most 132 characters
};

extern DrillState drillState;

inline constexpr std::size_t ShortTextCapacity = 132;  // question, answer, clock, parameter
inline constexpr std::size_t LineCapacity = 255;       // lines of files, file names
