#pragma once
// The stops from outside on Windows: Ctrl+C, Ctrl+Break, the console window
// closed, the session ending. Each ends the program with 128 plus the number
// of the Linux signal it stands for (console_stops.h), except within a held
// step (platform/exit.h), where it is noted and acted on when the step ends.

// Sets the console's stop handler. Called once at start-up.
void StartStops();

// A pause that ends at once when a stop from outside is waiting (it came
// within a held step). Used by the pauses with no window.
void PauseUnlessStopWaits(int pause_ms);

// While one lives, a stop from outside waits for it to end before it ends
// the program, so that a file being written is never left half-written: the
// file writers hold one for each write. Not nested.
struct StopsWaitForWrite {
  StopsWaitForWrite();
  ~StopsWaitForWrite();
  StopsWaitForWrite(const StopsWaitForWrite&) = delete;
  StopsWaitForWrite& operator=(const StopsWaitForWrite&) = delete;
};
