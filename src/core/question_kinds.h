#pragma once
// The four kinds of question and each one's facts, said once: talvek's drill,
// dialogue and logs, and talvek-report, all read them from this table. It
// stands alone (the standard library only), so that every program of the
// project can use it without linking the drill.
//
// The number of a kind indexes every per-kind array and fixes the order in
// which kinds are listed on screen, in files and in the logs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class Operation : uint8_t { Addition = 1, Subtraction = 2, Multiplication = 3, Division = 4 };

inline constexpr std::size_t KindCount = 4;

struct QuestionKind {
  Operation operation;
  std::string_view name;      // "multiplication": the dialogue and the report
  std::string_view logLabel;  // "mul": RESULTS.TXT and ANSWERS.TXT
  std::string_view sign;      // "x": between the operands of a question on screen
};

inline constexpr std::array<QuestionKind, KindCount> Kinds{{
    {Operation::Addition, "addition", "add", "+"},
    {Operation::Subtraction, "subtraction", "sub", "-"},
    {Operation::Multiplication, "multiplication", "mul", "x"},
    {Operation::Division, "division", "div", "/"},
}};

// Index 0..3 of a kind in a per-kind array.
constexpr std::size_t KindIndex(Operation operation) { return static_cast<std::size_t>(operation) - 1; }

constexpr const QuestionKind& FactsOf(Operation operation) { return Kinds[KindIndex(operation)]; }

// One fact of every kind, in the kinds' order.
constexpr std::array<std::string_view, KindCount> KindColumn(std::string_view QuestionKind::*fact) {
  std::array<std::string_view, KindCount> column{};
  for (std::size_t k = 0; k < KindCount; ++k) column[k] = Kinds[k].*fact;
  return column;
}

constexpr bool KindsStandInTheirNumbersOrder() {
  for (std::size_t k = 0; k < KindCount; ++k)
    if (KindIndex(Kinds[k].operation) != k) return false;
  return true;
}
static_assert(KindsStandInTheirNumbersOrder(), "the table lists the kinds in the order of their numbers");
