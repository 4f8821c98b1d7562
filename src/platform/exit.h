#pragma once
// Ending the program. Every path ends here; nothing returns to the entry.
#include <cstdint>

// Exit codes of the stops that do not come from the program's own paths.
inline constexpr int ExitGraphicsNotInitialized = 1;
inline constexpr int ExitEndOfInput = 1;
inline constexpr int ExitInterruptBase = 128;  // plus the signal number
inline constexpr int ExitWindowClosed = 130;   // the drill window closed, as Ctrl+C

// Restores the terminal, closes the window (an open one goes with the
// process) and ends with that code.
[[noreturn]] void ExitProgram(int code);

// A step that a stop from outside cannot split: the drill's close (settings
// file, log line, console line) and the dialogue's save (settings file,
// parameter line). From HoldStops on, Ctrl+C, a kill or a hang-up is only
// noted, and a pause ends at once while one waits; ReleaseStops then ends the
// program with 128 plus the noted signal's number, or, when none came, lets
// the next stop act at once again.
void HoldStops();
bool StopIsWaiting();
void ReleaseStops();

// Writes "Runtime error NNN at 0000:PPPP." on the console and ends with NNN.
// place tells where in the program the check failed.
[[noreturn]] void RunError(int errorNumber, uint16_t place);

// The drill window was closed, as by its close button: one line on the
// console that the drill was stopped and nothing recorded, then the end with
// ExitWindowClosed.
[[noreturn]] void StopAtWindowClosed();

// The keyboard input has ended (stdin closed or a script ran out): one line on
// the error stream, then the end with ExitEndOfInput.
[[noreturn]] void StopAtEndOfInput();
