#pragma once
// The kinds of question as the drill goes through them, and its per-kind
// counters. The kinds themselves are core/question_kinds.h.
#include <array>
#include <cstdint>

#include "core/question_kinds.h"

inline constexpr std::array<Operation, KindCount> AllOperations = [] {
  std::array<Operation, KindCount> operations{};
  for (std::size_t k = 0; k < KindCount; ++k) operations[k] = Kinds[k].operation;
  return operations;
}();

// Per-kind counters of one drill, cleared at its start.
struct OperationTally {
  std::array<int16_t, KindCount> posed{}, right{}, wrong{};
};

extern OperationTally operationTally;
