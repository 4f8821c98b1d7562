#pragma once
// The four kinds of question. The number indexes every per-kind array and
// fixes the order in which kinds are listed on screen, in files and in the log.
#include <array>
#include <cstdint>

enum class Operation : uint8_t { Addition = 1, Subtraction = 2, Multiplication = 3, Division = 4 };

inline constexpr std::array<Operation, 4> AllOperations{Operation::Addition, Operation::Subtraction,
                                                        Operation::Multiplication, Operation::Division};

// Index 0..3 of a kind in a per-kind array.
constexpr std::size_t KindIndex(Operation operation) { return static_cast<std::size_t>(operation) - 1; }

// Per-kind counters of one drill, cleared at its start.
struct OperationTally {
  std::array<int16_t, 4> posed{}, right{}, wrong{};
};

extern OperationTally operationTally;
