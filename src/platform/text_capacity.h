#pragma once
// The fixed capacities of the program's texts: a text longer than its
// capacity keeps its first characters and loses the rest.
#include <cstddef>

// The question, the typed answer, the clock texts, the command parameter and
// the font's file name; DrawText and MeasureText use this much of a text.
inline constexpr std::size_t ShortTextCapacity = 132;
// A line of a text file and a file name.
inline constexpr std::size_t LineCapacity = 255;
