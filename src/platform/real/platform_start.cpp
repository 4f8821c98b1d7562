// The start-up: the standard descriptors made whole, the terminal's state
// taken, and the stops from outside set to put the terminal back before the
// program ends (posix/stops_from_outside.h).
#include "platform/platform_start.h"

#include "platform/posix/stops_from_outside.h"
#include "platform/term/terminal.h"
#include "platform/term/terminal_state.h"

void StartPlatform() {
  OpenMissingStandardDescriptors();
  StartTerminal();
  StartStopsFromOutside({RestoreTerminal, LeaveTerminalModeForSuspend, ResumeTerminalModeAfterContinue});
}
