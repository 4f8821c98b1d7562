#pragma once
// The stops from outside on a POSIX system, for the start-up that joins them
// to the terminal (real/platform_start.cpp).

// What the handlers do to the terminal: set before they are installed, each
// safe in a signal handler.
struct TerminalAtStops {
  void (*restore)();             // before a stop ends the program
  void (*leaveForSuspend)();     // Ctrl+Z: the terminal's own mode while stopped
  void (*resumeAfterGoingOn)();  // going on after any stop
};

// A standard descriptor the program was started without is opened on
// /dev/null, so that no file the program opens later becomes its keyboard,
// its console or its error stream. A closed standard input is thus at its end.
void OpenMissingStandardDescriptors();

// Installs the handlers of the stops, of Ctrl+Z and of the going-on after a
// stop; a signal the program was started with ignored stays ignored. A write
// beyond a file-size limit or into a closed pipe fails as a write instead of
// killing the program.
void StartStopsFromOutside(const TerminalAtStops& terminal);

// A pause that ends at once when a stop from outside is waiting (it came
// within a held step, platform/exit.h). Used by the pauses with no window.
void PauseUnlessStopWaits(int pause_ms);
