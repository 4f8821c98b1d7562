#pragma once
// A 16-bit signed number as decimal text: no leading blanks or zeros, a minus
// sign when negative, at most five characters.
#include <cstdint>
#include <string>

std::string IntToText(int16_t n);
