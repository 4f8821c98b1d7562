// The end of the program: the window and the sound closed, the output
// written out, the terminal as it was found.
#include "platform/exit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/window.h"
#include "platform/term/terminal.h"

void ExitProgram(int code) {
  ShutdownWindowAndSound();
  std::fflush(stdout);  // before the restore, whose colour reset must come last
  RestoreTerminal();
  std::exit(code);
}
