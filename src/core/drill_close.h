#pragma once
#include "clock/elapsed_clock.h"

// Ends a finished drill and with it the program: text mode, usage count saved,
// closing tune, summary line dated by the drill's last time check.
[[noreturn]] void CloseDrill(const ClockStamp& lastCheck);
