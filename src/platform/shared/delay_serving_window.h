#pragma once
// The pauses of the drill (Delay) on Linux and on Windows alike: the drill
// window is kept alive while it is open; without it, a stop from outside that
// waits for a held step to be done ends the pause. Header-only: the backend
// that includes it provides the window and the stops it calls.

// The backend's window (sdl/window.h, win32/window.h).
bool WindowIsOpen();
void ServeWindowFor(int wait_ms, bool stopAtKey);
// The backend's stops from outside (posix/stops_from_outside.h, win32/stops.h).
void PauseUnlessStopWaits(int pause_ms);

inline void DelayServingWindow(int pause_ms) {
  if (pause_ms <= 0) return;
  if (!WindowIsOpen()) {
    // The closing tune's notes: a stop that waits for the close to be done
    // cuts them short.
    PauseUnlessStopWaits(pause_ms);
    return;
  }
  // Keys pressed meanwhile stay queued; the drill decides what becomes of them.
  ServeWindowFor(pause_ms, false);
}
