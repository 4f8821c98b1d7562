#include "clock/int_to_text.h"

namespace {
constexpr std::size_t IntTextCapacity = 5;
}

// The text keeps five characters: only -32768 is longer, and it loses its
// last digit.
std::string IntToText(int16_t n) {
  std::string text = std::to_string(n);
  if (text.size() > IntTextCapacity) text.resize(IntTextCapacity);
  return text;
}
