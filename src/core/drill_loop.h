#pragma once
#include "clock/elapsed_clock.h"

// The timed drill: returns once a right answer finds the minutes used up,
// with the stamp of that last time check (the summary line's date).
ClockStamp RunDrill();
