// The stops that say on the console why the program ends: the run-time error
// report and the drill window closed.
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/exit.h"

void RunError(int errorNumber, uint16_t place) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at 0000:%04X.", errorNumber, static_cast<unsigned>(place));
  WriteLine(line);
  ExitProgram(errorNumber);
}

void StopAtWindowClosed() {
  // Nothing is written before the drill's own close, which closes the window
  // first: the settings and the log stay as they were.
  WriteLine();
  WriteLine("Drill stopped: its window was closed, and nothing was recorded.");
  ExitProgram(ExitWindowClosed);
}
