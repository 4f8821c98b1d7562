// The end of the program: the speaker closed, the output written out, the
// terminal as it was found.
#include "platform/exit.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/sdl/speaker.h"
#include "platform/term/terminal.h"

void ExitProgram(int code) {
  CloseSpeaker();
  // A window still open here is a stop from outside (a drill's own close
  // closes it first). Its display connection ends with the process; tearing
  // SDL's video down now would race the answer SDL is still sending to a
  // close request, and Xlib ends the process with code 1 on the error that
  // race produces.
  FlushConsole();  // before the restore, whose colour reset must come last
  RestoreTerminal();
  std::exit(code);
}
