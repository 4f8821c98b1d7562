#include "clock/int_to_text.h"

namespace {
constexpr std::size_t IntTextCapacity = 5;
}

// The text keeps five characters: the numbers from -10000 down have six, and
// lose their last digit.
std::string IntToText(int16_t n) {
  std::string text = std::to_string(n);
  if (text.size() > IntTextCapacity) text.resize(IntTextCapacity);
  return text;
}
