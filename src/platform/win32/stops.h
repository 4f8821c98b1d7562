#pragma once
// The stops from outside on Windows: Ctrl+C, Ctrl+Break, the console window
// closed, the session ending. Each ends the program with 128 plus the number
// of the Linux signal it stands for (console_stops.h), except within a held
// step (platform/exit.h), where it is noted and acted on when the step ends.
// A stop that ends the program waits first for a write to the program's
// files under way (platform/win32/write_gate.h).

#include <cstdint>

// Sets the console's stop handler. Called once at start-up.
void StartStops();

// What the console's handler does with a control event, in the thread the
// system calls it in: a stop ends the program at once, or, within a held
// step, is noted (and for a closed console, waits for the step's end). False
// for an event that is no stop.
bool TakeStopFromOutside(uint32_t event);

// A pause that ends at once when a stop from outside is waiting (it came
// within a held step). Used by the pauses with no window.
void PauseUnlessStopWaits(int pause_ms);
