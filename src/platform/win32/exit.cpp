// The end of the program: the speaker closed, the output written out, the
// console as it was found. A window still open here is a stop from outside
// (a drill's own close closes it first); it goes with the process.
#include "platform/exit.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/win32/console_state.h"
#include "platform/win32/speaker.h"

void ExitProgram(int code) {
  CloseSpeaker();
  FlushConsole();  // before the restore, whose colour must come last
  RestoreConsole();
  std::exit(code);
}
