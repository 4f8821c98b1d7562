// The platform's start-up on Windows: the standard handles and the console's
// modes noted, the stops from outside set, and no message box of the system
// for a drive with no disk in it (the open fails as any other).
#include "platform/platform_start.h"

#include <windows.h>

#include "platform/win32/console_state.h"
#include "platform/win32/stops.h"

void StartPlatform() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  StartConsole();
  StartStops();
}
