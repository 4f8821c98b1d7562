// The stop at the end of keyboard input, which the keyboards and the
// console's line input call: one line on the error stream. A unit apart from
// stops.cpp, whose stops write through the console, so that the console and
// the stops never call each other.
#include <cstdio>

#include "platform/console.h"
#include "platform/exit.h"

void StopAtEndOfInput() {
  FlushConsole();  // what the console wrote comes before the line
  std::fputs("talvek: the keyboard input has ended\n", stderr);
  ExitProgram(ExitEndOfInput);
}
